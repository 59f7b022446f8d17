// A skin applied to the user's Fcitx 5 in one step: exported into the folder Fcitx 5 reads a
// user's themes from, selected in classicui.conf, and a running Fcitx 5 asked to reload it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "FcitxController.h"
#include "FcitxThemeExport.h"

namespace tandel {
class SkinDocument;
}

namespace tandel::fcitx {

struct AppliedTheme {
    FcitxTheme theme;  // with the notices of what it could not hold
    std::string name;  // the theme's folder name, as classicui.conf selects it
    std::filesystem::path folder;
    std::filesystem::path conf;  // the classicui.conf it is selected in
    ReloadResult reload = ReloadResult::NotRunning;
    std::string reloadProblem;  // why a running Fcitx 5 did not take it
};

// Exports the document's window as options say into $XDG_DATA_HOME/fcitx5/themes/<folder>, the
// folder named as the export names it, replacing a theme of that name; selects it; asks a
// running Fcitx 5 to reload its classic UI. keep (the skin file, or empty) is never written
// over. Nothing when the theme could not be installed or selected; why says why.
std::optional<AppliedTheme> applyFcitxTheme(const SkinDocument& document,
                                            const ExportOptions& options,
                                            const std::filesystem::path& keep, std::string* why);

}  // namespace tandel::fcitx
