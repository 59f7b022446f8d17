// A Fcitx 5 INI file (theme.conf, classicui.conf) changed key by key with every other line kept
// as it was: comments, blank lines, the order, the line breaks. A key is found by its path as
// Fcitx reads it, whatever section spells it.
#pragma once

#include <string>
#include <string_view>

namespace tandel::fcitx {

class IniText {
public:
    explicit IniText(std::string text = {});

    // Sets the key in section ("" for the keys outside every section) to value (unescaped): every
    // line Fcitx reads as that key is rewritten in place, since Fcitx takes the last one. A key
    // not there yet goes after the last key of the section's last block; a section not there yet
    // is added at the end. Keys outside every section go before the first section.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line Fcitx reads as the key.
    void remove(std::string_view section, std::string_view key);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A value as Fcitx 5's INI readers take it back unchanged: backslashes and line breaks escaped,
// and then, or when it holds blanks or quotes, quoted; read unquoted, Fcitx 5.1.20 and later take
// a value as it stands.
std::string escapeValue(std::string_view value);

}  // namespace tandel::fcitx
