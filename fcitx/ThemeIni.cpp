#include "ThemeIni.h"

#include <algorithm>
#include <cstdint>

#include "Refusal.h"

namespace tandel::fcitx {
namespace {

std::string_view trimmedIni(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A value with Fcitx's escapes (\\, \n; \" inside quotes) undone; a value in quotes loses them.
std::string unescapedIniValue(std::string_view value) {
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (quoted) {
        value = value.substr(1, value.size() - 2);
    }
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[i + 1];
            if (next == '\\' || next == 'n' || (quoted && next == '"')) {
                out += next == 'n' ? '\n' : next;
                ++i;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

}  // namespace

bool isUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        std::uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < std::size_t(length)) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            value = value << 6 | (c & 0x3F);
        }
        constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += std::size_t(length);
    }
    return true;
}

std::optional<IniFile> IniFile::parse(std::string_view text, std::string* why) {
    if (!isUtf8(text)) {
        refuse(why, "it is not UTF-8 text");
        return std::nullopt;
    }
    IniFile ini;
    std::string section;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trimmedIni(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(trimmedIni(line.substr(1, line.size() - 2)));
            ini.sections_.insert(section);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        // As Fcitx: the key and the value keep the blanks around the "=".
        ini.values_[{section, std::string(line.substr(0, equals))}] =
            unescapedIniValue(line.substr(equals + 1));
    }
    return ini;
}

const std::string* IniFile::find(std::string_view section, std::string_view key) const {
    auto it = values_.find({std::string(section), std::string(key)});
    return it == values_.end() ? nullptr : &it->second;
}

bool IniFile::hasSectionUnder(std::string_view prefix) const {
    return std::any_of(sections_.begin(), sections_.end(), [&](const std::string& name) {
        return name == prefix || (name.starts_with(prefix) && name.size() > prefix.size() &&
                                  name[prefix.size()] == '/');
    });
}

}  // namespace tandel::fcitx
