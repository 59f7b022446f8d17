/*
 * Implements the apply-fcitx5 command. It parses the arguments, loads the skin, and passes the
 * document, the export options and the skin's path to applyFcitxTheme. It then prints the export
 * notices on standard error, and on standard output where the theme went, what classicui.conf now
 * selects and how the reload went. It returns 2 for a bad invocation, 1 when loading or applying
 * fails or a running Fcitx 5 did not reload, and 0 otherwise.
 */
#include "ApplyCommand.h"

#include <iostream>

#include "CommandLine.h"
#include "ExportCommand.h"
#include "FcitxNotices.h"
#include "IniText.h"
#include "SkinSource.h"
#include "ThemeApply.h"

using namespace tandel::fcitx;

namespace tandel::tdskn {

int runApplyFcitx5(const std::vector<std::string>& args) {
    // Only --name takes a value and --vertical is the only flag, so parseArguments refuses any
    // other argument that starts with '-' as an unknown option.
    Arguments a = parseArguments(args, {"--name"}, {"--vertical"});
    if (!a.error.empty()) {
        return usageError("apply-fcitx5", a.error);
    }
    if (a.positional.size() != 1) {
        return usageError("apply-fcitx5", "expected one skin file");
    }
    SkinDocument document;
    if (std::string problem = loadSkinSource(a, document); !problem.empty()) {
        return fail(problem);
    }
    const ExportOptions options = exportOptionsOf(a);
    std::string why;
    const std::optional<AppliedTheme> applied =
        applyFcitxTheme(document, options, a.positional[0], &why);
    if (!applied) {
        return fail(why);
    }
    // Notices are printed only once the apply has succeeded, so a failed apply leaves only its one
    // failure line on standard error.
    for (const ExportNotice& notice : applied->theme.notices) {
        std::cerr << describeNotice(notice, applied->theme) << "\n";
    }
    std::cout << "installed the Fcitx 5 theme " << applied->name << " in "
              << applied->folder.string() << "\n";
    std::cout << "selected it in " << applied->conf.string()
              << " with Theme=" << escapeValue(applied->name)
              << " and Vertical Candidate List=" << (options.vertical ? "True" : "False") << "\n";
    // Failed leaves the switch so that the fail call below reports reloadProblem and returns 1,
    // even though the theme was already installed and selected above.
    switch (applied->reload) {
        case ReloadResult::Reloaded: std::cout << "the running Fcitx 5 reloaded it\n"; return 0;
        case ReloadResult::NotRunning:
            std::cout << "Fcitx 5 is not running: the theme takes effect at its next start\n";
            return 0;
        case ReloadResult::Failed: break;
    }
    return fail("the running Fcitx 5 did not reload its classic UI (" + applied->reloadProblem +
                "): the theme takes effect at Fcitx 5's next start");
}

}  // namespace tandel::tdskn
