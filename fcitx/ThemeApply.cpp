/*
 * Installs an exported skin as the user's Fcitx 5 theme, and applyFcitxTheme then asks Fcitx to
 * reload the classic UI. installFcitxTheme checks its preconditions before writing anything: the
 * home folders, a foreign theme in the target folder, and an openable classicui.conf. It then
 * records the old classicui.conf in the history, writes the theme folder, the new classicui.conf
 * and the history's record, and stops at the first failure.
 */
#include "ThemeApply.h"

#include "ApplyHistory.h"
#include "ClassicUiConf.h"
#include "Refusal.h"
#include "SkinDocument.h"
#include "ThemeFolder.h"

namespace tandel::fcitx {

InstallResult installFcitxTheme(const SkinDocument& document, const ApplyOptions& options,
                                const std::filesystem::path& keep, AppliedTheme& applied,
                                std::string* why) {
    const std::optional<std::filesystem::path> themes = userThemesFolder();
    const std::optional<std::filesystem::path> confPath = classicUiConfPath();
    if (!themes || !confPath) {
        refuse(why, "no home folder to install the theme in: set HOME");
        return InstallResult::Failed;
    }
    const ExportOptions& exported = options.theme;
    applied.name = themeFolderName(exportedThemeName(document, exported));
    applied.folder = *themes / applied.name;
    applied.conf = *confPath;
    // With replaceAnotherTheme unset, a folder the editor did not write is refused before anything
    // changes, and its path is put in why.
    if (!options.replaceAnotherTheme && holdsAnotherTheme(applied.folder)) {
        refuse(why, applied.folder.string());
        return InstallResult::AnotherTheme;
    }
    const std::optional<ClassicUiConf> conf = ClassicUiConf::open(applied.conf, why);
    if (!conf) {
        return InstallResult::Failed;
    }
    applied.theme = exportFcitxTheme(document, exported);
    applied.followsDarkMode = followsDarkMode(conf->text());
    applied.light = options.slot != ThemeSlot::Dark;
    // Example: slot Light with UseDarkTheme=True sets both Theme and DarkTheme, so the skin also
    // shows on a dark desktop. Slot Both sets both either way.
    applied.dark = options.slot != ThemeSlot::Light || applied.followsDarkMode;
    const std::string text = selectThemeInText(conf->text(), applied.name, exported.vertical,
                                               applied.light, applied.dark);
    // The old text is kept before any write, so that the apply can be taken back.
    if (options.history != nullptr &&
        !options.history->KeepBefore(conf->target(), conf->text(), conf->existed(),
                                     applied.folder, why)) {
        return InstallResult::Failed;
    }
    if (writeThemeFolder(applied.theme, applied.folder, true, keep, why) != WriteResult::Written ||
        !conf->write(text, why) ||
        (options.history != nullptr && !options.history->Wrote(text, why))) {
        return InstallResult::Failed;
    }
    return InstallResult::Installed;
}

InstallResult applyFcitxTheme(const SkinDocument& document, const ApplyOptions& options,
                              const std::filesystem::path& keep, AppliedTheme& applied,
                              std::string* why) {
    const InstallResult result = installFcitxTheme(document, options, keep, applied, why);
    if (result == InstallResult::Installed) {
        // Only a successful install is reloaded. The reload's outcome and problem go into applied,
        // not into the returned result.
        applied.reload = reloadAddonConfig("classicui", &applied.reloadProblem);
    }
    return result;
}

}  // namespace tandel::fcitx
