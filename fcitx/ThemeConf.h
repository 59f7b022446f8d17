// The text of a Fcitx 5 theme.conf: sections in the order they were first named, each with its
// keys in the order they were first set, written the way Fcitx 5 writes its own INI files.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandel::fcitx {

class ThemeConf {
public:
    // Sets key in section ("InputPanel/Background"); a key set again keeps its place.
    void set(std::string_view section, std::string_view key, std::string_view value);
    void set(std::string_view section, std::string_view key, int value);

    // The value as set, or null.
    const std::string* find(std::string_view section, std::string_view key) const;

    std::string text() const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Section> sections_;
};

}  // namespace tandel::fcitx
