#include "ApplyCommand.h"

#include <iostream>

#include "ApplyHistory.h"
#include "CommandLine.h"
#include "ExportCommand.h"
#include "FcitxNotices.h"
#include "IniText.h"
#include "SkinSource.h"
#include "ThemeApply.h"

using namespace tandel::fcitx;

namespace tandel::tdskn {

namespace {

// Asks a running Fcitx 5 to reload; the exit status says whether it took it.
int reloadAndSay() {
    std::string problem;
    switch (reloadAddonConfig("classicui", &problem)) {
        case ReloadResult::Reloaded: std::cout << "the running Fcitx 5 reloaded it\n"; return 0;
        case ReloadResult::NotRunning:
            std::cout << "Fcitx 5 is not running: it takes effect at its next start\n";
            return 0;
        case ReloadResult::Failed: break;
    }
    return fail("the running Fcitx 5 did not reload its classic UI (" + problem +
                "): it takes effect at Fcitx 5's next start");
}

int takeBack(ApplyHistory& history) {
    std::string why;
    if (!history.TakeBack(&why)) {
        return fail(why);
    }
    std::cout << "put back classicui.conf and the theme folders as they were before the first "
                 "apply\n";
    return reloadAndSay();
}

}  // namespace

int runApplyFcitx5(const std::vector<std::string>& args) {
    Arguments a =
        parseArguments(args, {"--name"}, {"--vertical", "--force", "--dark", "--both", "--undo"});
    if (!a.error.empty()) {
        return usageError("apply-fcitx5", a.error);
    }
    std::optional<ApplyHistory> history = ApplyHistory::Default();
    if (a.options.contains("--undo")) {
        if (!a.positional.empty() || a.options.size() != 1) {
            return usageError("apply-fcitx5", "--undo takes no skin and no other option");
        }
        return history ? takeBack(*history) : fail("no home folder: set HOME");
    }
    if (a.positional.size() != 1) {
        return usageError("apply-fcitx5", "expected one skin file");
    }
    if (a.options.contains("--dark") && a.options.contains("--both")) {
        return usageError("apply-fcitx5", "--dark and --both exclude each other");
    }
    SkinDocument document;
    if (std::string problem = loadSkinSource(a, document); !problem.empty()) {
        return fail(problem);
    }
    ApplyOptions options;
    options.theme = exportOptionsOf(a);
    options.replaceAnotherTheme = a.options.contains("--force");
    options.slot = a.options.contains("--dark")   ? ThemeSlot::Dark
                   : a.options.contains("--both") ? ThemeSlot::Both
                                                  : ThemeSlot::Light;
    options.history = history ? &*history : nullptr;
    std::string why;
    AppliedTheme applied;
    switch (installFcitxTheme(document, options, a.positional[0], applied, &why)) {
        case InstallResult::Installed: break;
        case InstallResult::AnotherTheme:
            return fail(why + " holds a Fcitx 5 theme the editor did not write; add --force to "
                              "replace it");
        case InstallResult::Failed: return fail(why);
    }
    for (const ExportNotice& notice : applied.theme.notices) {
        std::cerr << describeNotice(notice, applied.theme) << "\n";
    }
    std::cout << "installed the Fcitx 5 theme " << applied.name << " in "
              << applied.folder.string() << "\n";
    const std::string name = escapeValue(applied.name);
    std::cout << "selected it in " << applied.conf.string() << " with ";
    if (applied.light) {
        std::cout << "Theme=" << name << ", ";
    }
    if (applied.dark) {
        std::cout << "DarkTheme=" << name << ", ";
    }
    std::cout << "Vertical Candidate List=" << (options.theme.vertical ? "True" : "False") << "\n";
    if (applied.dark && !applied.followsDarkMode) {
        std::cout << "Fcitx 5.1 shows DarkTheme only with UseDarkTheme=True in classicui.conf, its "
                     "option to follow the desktop's dark mode\n";
    } else if (options.slot == ThemeSlot::Light && applied.dark) {
        std::cout << "DarkTheme too, since classicui.conf has UseDarkTheme=True: Fcitx 5 shows "
                     "DarkTheme on a dark desktop\n";
    }
    std::cout << "tdskn apply-fcitx5 --undo takes the applies back\n";
    return reloadAndSay();
}

}  // namespace tandel::tdskn
