// Feeds arbitrary text to the reader of Fcitx 5's INI files (theme.conf, classicui.conf), as both
// versions read them, and to the rewriting of classicui.conf that selects a theme. The rewritten
// file must select the theme as Fcitx reads it, give every other key the value it had, and keep
// every line that does not set one of the keys the rewriting sets.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ClassicUiConf.h"
#include "Require.h"
#include "ThemeConfig.h"
#include "ThemeIni.h"

using namespace tandel;
using namespace tandel::fcitx;

namespace {

// A name that needs quotes and escapes to read back.
constexpr std::string_view kFolderName = "水墨 \"江南\"\\1";
constexpr std::string_view kSetKeys[] = {"Theme", "Vertical Candidate List"};

bool setsOurKey(std::string_view line) {
    line = trimmedIniLine(line);
    const std::string_view key = line.substr(0, line.find('='));
    for (std::string_view ours : kSetKeys) {
        if (key == ours && key.size() < line.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool vertical = size % 2 == 1;
    const std::string selected = selectThemeInText(text, kFolderName, vertical);
    fuzz::requireOtherLinesKept(text, selected, setsOurKey);
    for (FcitxVersion version : {FcitxVersion::V5_0, FcitxVersion::V5_1}) {
        const std::optional<IniFile> before = IniFile::parse(text, version, nullptr);
        if (!before) {
            continue;
        }
        readThemeConfig(*before, version);
        before->hasSectionUnder("Menu");
        const std::optional<IniFile> after = IniFile::parse(selected, version, nullptr);
        fuzz::require(after.has_value(), "the rewritten file is UTF-8 as the file was");
        const std::string* theme = after->find("", "Theme");
        fuzz::require(theme != nullptr && *theme == kFolderName, "the theme is selected");
        const std::string* list = after->find("", "Vertical Candidate List");
        fuzz::require(list != nullptr && *list == (vertical ? "True" : "False"),
                      "the candidate list is as asked");
        std::map<std::string, std::string> others = before->values();
        std::map<std::string, std::string> kept = after->values();
        for (std::string_view key : kSetKeys) {
            others.erase(std::string(key));
            kept.erase(std::string(key));
        }
        fuzz::require(others == kept, "every other key keeps its value");
    }
    return 0;
}
