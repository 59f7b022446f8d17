// Feeds arbitrary text to the reader of the editor's settings file and to the rewriting that
// stores the editor's entries in it. A rewritten file must read back the entries as given and
// keep every line that is not one of them.
#include <cstdint>
#include <string>
#include <string_view>

#include "IniFile.h"
#include "Require.h"
#include "TextCodec.h"

using namespace tandel;
using namespace tandel::platform;

namespace {

struct Settings {
    std::u16string_view section;
    std::vector<IniEntry> entries;
};

// The sections and entries the editor stores (the recent skins, the Fcitx 5 choice).
const Settings kStored[] = {
    {u"recent", {{u"1", u"/home/用户/皮肤/水墨.tdskn"}, {u"2", u""}}},
    {u"fcitx5", {{u"ApplyOnSave", u"1"}}},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

// The section's header lines and the lines that set one of its entries' names, in any section.
bool ours(const Settings& settings, std::string_view line) {
    line = trimmed(line);
    if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
        return EqualIgnoringCase(utf8ToUtf16(trimmed(line.substr(1, line.find(']') - 1))),
                                 settings.section);
    }
    const std::size_t equals = line.find('=');
    const std::u16string name = utf8ToUtf16(trimmed(line.substr(0, equals)));
    for (const IniEntry& entry : settings.entries) {
        if (equals != std::string_view::npos && EqualIgnoringCase(name, entry.name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IniFile file = IniFile::Parse(text);
    for (const Settings& settings : kStored) {
        if (const IniSection* section = file.Find(settings.section)) {
            for (const IniEntry& entry : settings.entries) {
                section->Find(entry.name);
            }
        }
        const std::optional<std::string> stored =
            SetIniEntries(text, settings.section, settings.entries);
        fuzz::require(stored.has_value(), "the editor's entries can always be stored");
        const IniFile reread = IniFile::Parse(*stored);
        const IniSection* section = reread.Find(settings.section);
        fuzz::require(section != nullptr, "the stored section reads back");
        for (const IniEntry& entry : settings.entries) {
            const IniEntry* found = section->Find(entry.name);
            fuzz::require(found != nullptr && found->value == entry.value,
                          "every stored entry reads back as given");
        }
        // A byte order mark is kept in front of the first line, not in it.
        std::string_view before = text;
        std::string_view after = *stored;
        fuzz::require(before.starts_with(kByteOrderMark) == after.starts_with(kByteOrderMark),
                      "a byte order mark is kept");
        if (before.starts_with(kByteOrderMark)) {
            before.remove_prefix(kByteOrderMark.size());
            after.remove_prefix(kByteOrderMark.size());
        }
        fuzz::requireOtherLinesKept(before, after,
                                    [&](std::string_view line) { return ours(settings, line); });
    }
    return 0;
}
