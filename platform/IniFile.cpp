/*
 * Reads INI text into sections of entries, and rewrites INI text with given entries while keeping
 * every other line byte for byte. Parse and SetIniEntries share Trim and the same comment and
 * header rules, so an entry written by SetIniEntries reads back through Parse; ReadsBack refuses
 * any entry for which that would fail. Load and StoreIniEntries wrap the two in file reading, a
 * size limit and a durable replace.
 */
#include "IniFile.h"

#include <algorithm>
#include <fstream>

#include "DurableFile.h"
#include "FileBytes.h"
#include "TextCodec.h"

namespace tandel::platform {
namespace {

char16_t FoldCase(char16_t c) {
    // Only ASCII a-z fold; any other letter must match exactly.
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

std::string_view Trim(std::string_view text) {
    // Line feeds are not listed because the lines are already split at them; the CR that ends a CR
    // LF line is trimmed here.
    constexpr std::string_view kBlanks = " \t\r";
    std::size_t first = text.find_first_not_of(kBlanks);
    // An all-blank line gives an empty view.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where a line's text ends and its line break begins.
std::size_t TextEnd(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) {
        --end;
    }
    return end;
}

bool ReadsBack(const IniEntry& entry) {
    // Each check mirrors Parse: a name starting with "[", ";" or "#" would read as a header or a
    // comment, an "=" in the name would split it early, and blanks at either end would be trimmed
    // away. An empty value passes.
    auto plain = [](std::u16string_view text) {
        return text.find_first_of(u"\r\n") == std::u16string_view::npos &&
               (text.empty() || (text.front() != u' ' && text.front() != u'\t' &&
                                 text.back() != u' ' && text.back() != u'\t'));
    };
    return !entry.name.empty() && entry.name.find(u'=') == std::u16string::npos &&
           entry.name.find_first_of(u"[;#") != 0 && plain(entry.name) && plain(entry.value);
}

}  // namespace

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

const IniEntry* IniSection::Find(std::u16string_view entryName) const {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const IniEntry& entry) {
        return EqualIgnoringCase(entry.name, entryName);
    });
    return it == entries.end() ? nullptr : &*it;
}

IniFile IniFile::Parse(std::string_view text) {
    // Only the UTF-8 mark is stripped; the rest is decoded as UTF-8.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    IniFile file;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // end + 1 skips the line feed; a last line without one uses up the rest.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // A header without "]" is dropped, and any entries after it then go into the previous
            // section; any text after "]" is ignored.
            std::size_t close = line.find(']');
            if (close != std::string_view::npos) {
                file.sections_.push_back({utf8ToUtf16(Trim(line.substr(1, close - 1))), {}});
            }
            continue;
        }
        std::size_t equals = line.find('=');
        // Entries before the first header are dropped.
        if (equals == std::string_view::npos || file.sections_.empty()) {
            continue;
        }
        std::string_view name = Trim(line.substr(0, equals));
        // Repeated names are all kept; IniSection::Find returns the first.
        if (!name.empty()) {
            file.sections_.back().entries.push_back(
                {utf8ToUtf16(name), utf8ToUtf16(Trim(line.substr(equals + 1)))});
        }
    }
    return file;
}

std::optional<IniFile> IniFile::Load(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    // Stops once the text passes the limit, so an oversized file is read no more than one chunk
    // past it.
    while (text.size() <= limit && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, std::size_t(in.gcount()));
    }
    // A file of exactly limit bytes is still accepted.
    if (in.bad() || text.size() > limit) {
        return std::nullopt;
    }
    return Parse(text);
}

const IniSection* IniFile::Find(std::u16string_view sectionName) const {
    auto it = std::find_if(sections_.begin(), sections_.end(), [&](const IniSection& section) {
        return EqualIgnoringCase(section.name, sectionName);
    });
    return it == sections_.end() ? nullptr : &*it;
}

std::optional<std::string> SetIniEntries(std::string_view text, std::u16string_view sectionName,
                                         std::span<const IniEntry> entries) {
    // Checked before anything is built, so a refused entry changes nothing.
    if (!std::all_of(entries.begin(), entries.end(), ReadsBack)) {
        return std::nullopt;
    }
    // Any CR LF anywhere in the text makes every added line end in CR LF.
    const std::string_view lineBreak = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    auto entryLine = [&](const IniEntry& entry) {
        return utf16ToUtf8(entry.name) + "=" + utf16ToUtf8(entry.value);
    };
    std::vector<bool> written(entries.size());
    enum class Place { Before, Inside, After } place = Place::Before;
    std::size_t insertAt = 0;  // in out: behind the section's header or last entry
    std::string out(text.starts_with(kByteOrderMark) ? kByteOrderMark : "");
    const std::size_t textStart = out.size();
    text.remove_prefix(textStart);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // Each raw line keeps its own line feed, so a copied line stays byte for byte the same.
        std::string_view raw = text.substr(0, end == std::string_view::npos ? end : end + 1);
        text.remove_prefix(raw.size());
        std::string_view line = Trim(raw.substr(0, TextEnd(raw)));
        if (line.starts_with('[')) {
            std::size_t close = line.find(']');
            // Once the wanted section is entered, the next header ends it, and any later section
            // of the same name is left as it is.
            if (close != std::string_view::npos && place != Place::Before) {
                place = Place::After;
            } else if (close != std::string_view::npos &&
                       EqualIgnoringCase(utf8ToUtf16(Trim(line.substr(1, close - 1))),
                                         sectionName)) {
                place = Place::Inside;
                // New entries go right behind the header unless an entry line follows.
                insertAt = out.size() + raw.size();
            }
            out += raw;
            continue;
        }
        std::size_t equals = line.find('=');
        // Comments and blank lines inside the section are copied without moving insertAt, so added
        // entries follow the last entry line and not a trailing comment.
        if (place != Place::Inside || line.starts_with(';') || line.starts_with('#') ||
            equals == std::string_view::npos || Trim(line.substr(0, equals)).empty()) {
            out += raw;
            continue;
        }
        const std::u16string name = utf8ToUtf16(Trim(line.substr(0, equals)));
        std::size_t k = 0;
        // Entries already written are skipped, so a second line with the same name is kept
        // unchanged unless entries repeats that name.
        while (k < entries.size() && (written[k] || !EqualIgnoringCase(entries[k].name, name))) {
            ++k;
        }
        if (k == entries.size()) {
            out += raw;
        } else {
            written[k] = true;
            out += entryLine(entries[k]);
            // The rewritten line keeps its original line break but loses any indentation.
            out += raw.substr(TextEnd(raw));
        }
        insertAt = out.size();
    }
    std::string added;
    // The section was never found, so it is appended at the end with its header.
    if (place == Place::Before) {
        insertAt = out.size();
        // Appended piece by piece: GCC 12 at -O3 warns, wrongly, of overlapping copies in the
        // chained concatenation.
        added = '[';
        added += utf16ToUtf8(sectionName);
        added += ']';
        added += lineBreak;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!written[i]) {
            added += entryLine(entries[i]) + std::string(lineBreak);
        }
    }
    // When insertAt follows a last line without a line break, a break goes first so that the new
    // lines start on a line of their own; at the very start of the text none is needed.
    if (!added.empty() && insertAt > textStart && out[insertAt - 1] != '\n') {
        added.insert(0, lineBreak);
    }
    out.insert(insertAt, added);
    return out;
}

bool StoreIniEntries(const std::filesystem::path& path, std::u16string_view sectionName,
                     std::span<const IniEntry> entries) {
    // 1 MiB, the limit readFileBytes enforces.
    constexpr std::size_t kLimit = std::size_t(1) << 20;
    std::error_code error;
    std::string text;
    // A missing file starts from empty text, and so does an error from exists.
    if (std::filesystem::exists(path, error)) {
        const std::optional<std::vector<std::uint8_t>> old = readFileBytes(path, kLimit);
        if (!old) {
            return false;
        }
        text.assign(old->begin(), old->end());
    }
    const std::optional<std::string> updated = SetIniEntries(text, sectionName, entries);
    if (!updated) {
        return false;
    }
    // The error is not checked here; only the result of the write is returned.
    std::filesystem::create_directories(path.parent_path(), error);
    return replaceFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(updated->data()), updated->size()));
}

}  // namespace tandel::platform
