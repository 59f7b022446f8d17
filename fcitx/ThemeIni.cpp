/*
 * Reads Fcitx 5 INI text as the chosen version would, into a map from "Section/Key" paths to
 * values plus a set of section names. parse first checks that the whole text is UTF-8. It then
 * walks the text line by line: it trims C-locale blanks, skips comments and lines without "=", and
 * unescapes each value with the 5.0 or 5.1 rules. A value the chosen reader rejects drops only its
 * own line. find and hasSectionUnder then query the two containers by path.
 */
#include "ThemeIni.h"

#include <algorithm>
#include <cstdint>

#include "Refusal.h"

namespace tandel::fcitx {
namespace {

// 5.1's escapes inside quotes (stringutils' unescapeMap); any other character after a backslash
// stands for itself.
char unescaped51(char c) {
    switch (c) {
        case 'n': return '\n';
        case 'f': return '\f';
        case 'r': return '\r';
        case 't': return '\t';
        case 'v': return '\v';
        default: return c;
    }
}

// 5.1 as of 5.1.20: a quoted value has its escapes undone and must end at its closing quote;
// any other value is taken as it stands.
std::optional<std::string> unescape51(std::string_view text) {
    // A value not quoted at both ends, including a lone quote character, comes back unchanged,
    // backslashes and all.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return std::string(text);
    }
    std::string out;
    bool escape = false;
    // The loop starts after the opening quote. For the quoted text x\"y, the escaped quote is
    // copied and the last quote ends the value, giving x"y.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (escape) {
            out += unescaped51(c);
            escape = false;
        } else if (c == '\\') {
            escape = true;
        } else if (c == '"') {
            // A quote before the end, as in "a"b", leaves text after the value, so the line is
            // dropped.
            if (i + 1 != text.size()) {
                return std::nullopt;
            }
            return out;
        } else {
            out += c;
        }
    }
    // Reached when the final quote was itself escaped, as in "a\", so the value never closes and
    // the line is dropped.
    return std::nullopt;
}

// 5.0: quotes around the value come off; "\\" and "\n" (and "\"" inside quotes) are undone and
// any other escape drops the line. The value ends at a NUL, as the C string it is read as.
std::optional<std::string> unescape50(std::string_view text) {
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted) {
        text = text.substr(1, text.size() - 2);
    }
    // The cut comes after the quotes are taken off, so a quoted value with a NUL inside keeps only
    // the text before the NUL.
    text = text.substr(0, text.find('\0'));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A trailing lone backslash has nothing to escape and drops the line.
        if (++i == text.size()) {
            return std::nullopt;
        }
        const char next = text[i];
        // Outside quotes, a backslash before a quote is no escape, so the unquoted a\"b drops the
        // line under 5.0.
        if (next == '\\' || (next == '"' && quoted)) {
            out += next;
        } else if (next == 'n') {
            out += '\n';
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::string_view trimmedIniLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kIniBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // last cannot be npos here, because first found a non-blank; so the length is at least one.
    return line.substr(first, line.find_last_not_of(kIniBlanks) - first + 1);
}

std::string iniPath(std::string_view section, std::string_view key) {
    return section.empty() ? std::string(key) : std::string(section) + "/" + std::string(key);
}

std::optional<std::string> unescapeIniValue(std::string_view text, FcitxVersion version) {
    return version == FcitxVersion::V5_0 ? unescape50(text) : unescape51(text);
}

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
        // Checks that the whole sequence fits before reading its continuation bytes, so a lead
        // byte near the end never reads past it.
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
        // Indexed by sequence length. A value below the smallest one its length must carry is an
        // overlong form: C0 80 decodes to 0, which is below 0x80, and is rejected.
        constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += std::size_t(length);
    }
    return true;
}

std::optional<IniFile> IniFile::parse(std::string_view text, FcitxVersion version,
                                      std::string* why) {
    if (!isUtf8(text)) {
        refuse(why, "it is not UTF-8 text");
        return std::nullopt;
    }
    IniFile ini;
    std::string section;
    std::size_t start = 0;
    // With <=, the text after the last newline is read as a line too, or the whole text when it
    // has no newline. start then passes the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trimmedIniLine(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // A line such as "[X" with no closing bracket is no section; having no "=" either, it is
        // skipped.
        if (line.front() == '[' && line.back() == ']') {
            // As Fcitx: the name between the brackets as it stands, blanks and all.
            section = std::string(line.substr(1, line.size() - 2));
            // A section is recorded even when it holds no keys, so hasSectionUnder still finds an
            // empty "[Menu]".
            ini.sections_.insert(section);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        // As Fcitx: the key keeps the blanks before the "=", the value those after it.
        std::optional<std::string> value = unescapeIniValue(line.substr(equals + 1), version);
        // A rejected value drops only this line, so an earlier value of the same path stays.
        if (value) {
            ini.values_[iniPath(section, line.substr(0, equals))] = std::move(*value);
        }
    }
    return ini;
}

const std::string* IniFile::find(std::string_view section, std::string_view key) const {
    return find(iniPath(section, key));
}

const std::string* IniFile::find(std::string_view path) const {
    auto it = values_.find(std::string(path));
    return it == values_.end() ? nullptr : &it->second;
}

bool IniFile::hasSectionUnder(std::string_view prefix) const {
    auto under = [&](std::string_view path) {
        return path == prefix || (path.starts_with(prefix) && path.size() > prefix.size() &&
                                  path[prefix.size()] == '/');
    };
    // Sections match exactly or as parents. A value path counts only when "/" follows the prefix,
    // so a key named "Menu" outside every section is no section.
    return std::any_of(sections_.begin(), sections_.end(), under) ||
           std::any_of(values_.begin(), values_.end(), [&](const auto& entry) {
               const std::string_view path = entry.first;
               return path.starts_with(prefix) && path.size() > prefix.size() &&
                      path[prefix.size()] == '/';
           });
}

}  // namespace tandel::fcitx
