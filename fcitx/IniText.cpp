/*
 * Edits INI text in place by rebuilding it line by line. linesOf splits the text into lines that
 * keep their breaks, along with trimmed content. set and remove copy each untouched line byte for
 * byte and match a key line by the iniPath of its current section and name, so any section
 * spelling Fcitx reads the same way matches. escapeValue gives the value text that set writes.
 */
#include "IniText.h"

#include <optional>
#include <vector>

#include "ThemeIni.h"

namespace tandel::fcitx {
namespace {

// start and end are offsets into the text; the last line may have no line break.
struct Line {
    std::size_t start, end;  // the line with its line break
    std::string_view content;  // trimmed
};

std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back({start, end, trimmedIniLine(text.substr(start, end - start))});
        start = end;
    }
    return lines;
}

bool isSection(std::string_view line) {
    return !line.empty() && line.front() == '[' && line.back() == ']';
}

// A key line is any non-comment, non-header line that holds '='.
bool isKey(std::string_view line) {
    return !line.empty() && line.front() != '#' && !isSection(line) &&
           line.find('=') != std::string_view::npos;
}

}  // namespace

IniText::IniText(std::string text) : text_(std::move(text)) {}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string path = iniPath(section, key);
    const std::string escaped = escapeValue(value);
    // A single CRLF anywhere makes every added line end in CRLF.
    const std::string_view lineBreak = text_.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string out;
    std::string group;
    bool found = false;
    bool sectionSeen = false;
    // Where a missing key goes in out: after the last key of the section's last block, else
    // after the section's last header.
    std::optional<std::size_t> insertAt;
    // Keys outside every section count as being in the empty section, so lines before the first
    // header can set insertAt.
    bool inSection = section.empty();
    for (const Line& line : linesOf(text_)) {
        std::string_view raw = std::string_view(text_).substr(line.start, line.end - line.start);
        if (isSection(line.content)) {
            group = std::string(line.content.substr(1, line.content.size() - 2));
            sectionSeen = true;
            out += raw;
            inSection = group == section;
            if (inSection) {
                // Pointing after the header lets a key go straight under a section that has no
                // keys yet. Each later key in the section moves the point down.
                insertAt = out.size();
            }
            continue;
        }
        if (!isKey(line.content)) {
            out += raw;
            continue;
        }
        // The key's name is the trimmed line up to its first '='.
        const std::string_view name = line.content.substr(0, line.content.find('='));
        if (iniPath(group, name) == path) {
            found = true;
            // The line is rebuilt from the trimmed name and the new value, then given back the raw
            // line's own line break.
            const std::size_t textEnd = raw.find_last_not_of("\r\n");
            out += std::string(name) + "=" + escaped;
            out += raw.substr(textEnd == std::string_view::npos ? 0 : textEnd + 1);
        } else {
            out += raw;
        }
        if (inSection) {
            insertAt = out.size();
        }
    }
    if (!found) {
        std::string added = std::string(key) + "=" + escaped + std::string(lineBreak);
        std::size_t at;
        if (insertAt) {
            at = *insertAt;
        } else if (section.empty()) {
            // A key outside every section goes at the start when headers exist, and at the end
            // when there are none.
            at = sectionSeen ? 0 : out.size();
        } else {
            // For example, setting y=2 in a missing section B of "[A]\nx=1\n" appends
            // "\n[B]\ny=2\n", so the new section gets a blank line before it.
            at = out.size();
            const bool endsBlank = out.empty() || out.ends_with(std::string(lineBreak) +
                                                                std::string(lineBreak));
            added = (endsBlank || out.empty() ? "" : std::string(lineBreak)) + "[" +
                    std::string(section) + "]" + std::string(lineBreak) + added;
        }
        // A last line with no break gets one before the insertion, so the new line does not run
        // onto it.
        if (at > 0 && out[at - 1] != '\n') {
            added.insert(0, lineBreak);
        }
        out.insert(at, added);
    }
    text_ = std::move(out);
}

// Every line Fcitx reads as the key is dropped in any section that matches, and all other lines
// are kept as they were.
void IniText::remove(std::string_view section, std::string_view key) {
    const std::string path = iniPath(section, key);
    std::string out;
    std::string group;
    for (const Line& line : linesOf(text_)) {
        const std::string_view raw =
            std::string_view(text_).substr(line.start, line.end - line.start);
        if (isSection(line.content)) {
            group = std::string(line.content.substr(1, line.content.size() - 2));
        } else if (isKey(line.content) &&
                   iniPath(group, line.content.substr(0, line.content.find('='))) == path) {
            continue;
        }
        out += raw;
    }
    text_ = std::move(out);
}

// For example, "a b" becomes "\"a b\"", "C:\x" becomes "\"C:\\x\"", and "abc" is left bare. Any
// blank, quote, backslash or line break makes the value quoted.
std::string escapeValue(std::string_view value) {
    std::string escaped;
    bool quote = false;
    for (char c : value) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                quote = true;
                break;
            case '\n':
                escaped += "\\n";
                quote = true;
                break;
            case '"':
                escaped += "\\\"";
                quote = true;
                break;
            case ' ':
            case '\t':
            case '\r':
            case '\f':
            case '\v':
                escaped += c;
                quote = true;
                break;
            default: escaped += c; break;
        }
    }
    return quote ? '"' + escaped + '"' : escaped;
}

}  // namespace tandel::fcitx
