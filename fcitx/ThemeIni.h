// A Fcitx 5 INI file (theme.conf, classicui.conf) read the way Fcitx 5 reads it into its
// RawConfig tree: "[Section]" lines, "Key=Value" lines, "#" comments. A key's place is its path,
// the section and the key joined by "/", so "[InputPanel]" with "Background/Image=" is the same
// key as "[InputPanel/Background]" with "Image="; a key set twice keeps the last value. Our own
// small reader, so that the programs need no Fcitx library at run time.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "FcitxValues.h"

namespace tandel::fcitx {

class IniFile {
public:
    // The text's sections and keys as the version reads them; nothing, with the reason, when
    // the text is not UTF-8.
    static std::optional<IniFile> parse(std::string_view text, FcitxVersion version,
                                        std::string* why);

    // The value as Fcitx takes it (quotes and escapes undone), or null. Keys before any section
    // are in section "".
    const std::string* find(std::string_view section, std::string_view key) const;
    const std::string* find(std::string_view path) const;
    // Whether the file has section prefix or a section inside it ("Menu", "Menu/Background").
    bool hasSectionUnder(std::string_view prefix) const;
    // Every key's path with its value, in the order of the paths.
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> sections_;
};

// The path of key in section, as Fcitx names the place: "Section/Key", or "Key" outside every
// section.
std::string iniPath(std::string_view section, std::string_view key);

// A value as the version's reader takes it from the text after "=": nothing when the reader
// drops the line.
std::optional<std::string> unescapeIniValue(std::string_view text, FcitxVersion version);

// The blanks Fcitx trims a line of (isspace in the C locale).
inline constexpr std::string_view kIniBlanks = " \t\n\v\f\r";
std::string_view trimmedIniLine(std::string_view line);

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view bytes);

}  // namespace tandel::fcitx
