// A Fcitx 5 INI file (theme.conf, classicui.conf) read the way Fcitx 5 reads it: "[Section]"
// lines, "Key=Value" lines, "#" comments; a section named twice gathers the keys of both, and a
// key set twice keeps the last value. Our own small reader, so that the programs need no
// Fcitx library at run time.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace tandel::fcitx {

class IniFile {
public:
    // The text's sections and keys; nothing, with the reason, when the text is not UTF-8.
    static std::optional<IniFile> parse(std::string_view text, std::string* why);

    // The value as Fcitx takes it (quotes and escapes undone), or null. Keys before any section
    // are in section "".
    const std::string* find(std::string_view section, std::string_view key) const;
    // Whether the file has section prefix or a section inside it ("Menu", "Menu/Background").
    bool hasSectionUnder(std::string_view prefix) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
    std::set<std::string> sections_;
};

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view bytes);

}  // namespace tandel::fcitx
