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

class ApplyHistory;

// Which of classicui.conf's themes the skin becomes. Fcitx 5.1 shows DarkTheme on a dark desktop
// when UseDarkTheme=True.
enum class ThemeSlot {
    Light,  // Theme; DarkTheme too when the user's Fcitx follows dark mode, or it is never seen
    Dark,   // DarkTheme
    Both,   // Theme and DarkTheme
};

struct ApplyOptions {
    ExportOptions theme;
    ThemeSlot slot = ThemeSlot::Light;
    // Replace a theme folder of the same name that the editor did not write.
    bool replaceAnotherTheme = false;
    // Where what the apply replaces is kept to take it back; null: not kept.
    ApplyHistory* history = nullptr;
};

enum class InstallResult {
    Installed,
    AnotherTheme,  // the folder holds a theme the editor did not write: nothing was changed
    Failed,
};

struct AppliedTheme {
    FcitxTheme theme;  // with the notices of what it could not hold
    std::string name;  // the theme's folder name, as classicui.conf selects it
    std::filesystem::path folder;
    std::filesystem::path conf;  // the classicui.conf it is selected in
    bool light = false;          // Theme was set
    bool dark = false;           // DarkTheme was set
    bool followsDarkMode = false;  // classicui.conf has UseDarkTheme=True
    ReloadResult reload = ReloadResult::NotRunning;
    std::string reloadProblem;  // why a running Fcitx 5 did not take it
};

// Exports the document's window as options say into $XDG_DATA_HOME/fcitx5/themes/<folder>, the
// folder named as the export names it, and selects it in classicui.conf, which is found
// writable before anything is written. keep (the skin file, or empty) is never written over.
// why says why it failed, or which folder holds another theme.
InstallResult installFcitxTheme(const SkinDocument& document, const ApplyOptions& options,
                                const std::filesystem::path& keep, AppliedTheme& applied,
                                std::string* why);

// installFcitxTheme, then a running Fcitx 5 asked to reload its classic UI, all within the
// reload's time limit.
InstallResult applyFcitxTheme(const SkinDocument& document, const ApplyOptions& options,
                              const std::filesystem::path& keep, AppliedTheme& applied,
                              std::string* why);

}  // namespace tandel::fcitx
