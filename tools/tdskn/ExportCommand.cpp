/*
 * Implements export-fcitx5. The skin is loaded, exportFcitxTheme builds the theme in memory, and
 * writeThemeFolder writes it into the folder named on the command line, renamed first when Fcitx
 * reserves that name. Notices and the steps the user still has to take are printed only after the
 * write has succeeded. exportOptionsOf is shared with apply-fcitx5, so both commands read
 * --vertical and --name the same way.
 */
#include "ExportCommand.h"

#include <filesystem>
#include <iostream>

#include "CommandLine.h"
#include "FcitxNotices.h"
#include "FcitxThemeExport.h"
#include "IniText.h"
#include "SkinSource.h"
#include "ThemeFolder.h"

namespace fs = std::filesystem;
using namespace tandel::fcitx;

namespace tandel::tdskn {
namespace {

// This path appears only in the closing hint; the command neither reads nor writes this file.
constexpr const char* kFcitxConfigPath = "~/.config/fcitx5/config";

}  // namespace

// Absent options keep the ExportOptions defaults: vertical is false unless the flag is present,
// and name is set only when --name was given.
ExportOptions exportOptionsOf(const Arguments& a) {
    ExportOptions options;
    options.vertical = a.options.contains("--vertical");
    if (auto name = a.options.find("--name"); name != a.options.end()) {
        options.name = name->second;
    }
    return options;
}

int runExportFcitx5(const std::vector<std::string>& args) {
    Arguments a = parseArguments(args, {"--name"}, {"--vertical", "--force"});
    if (!a.error.empty()) {
        return usageError("export-fcitx5", a.error);
    }
    if (a.positional.size() != 2) {
        return usageError("export-fcitx5", "expected a skin file and a folder");
    }
    SkinDocument document;
    if (std::string problem = loadSkinSource(a, document); !problem.empty()) {
        return fail(problem);
    }
    const ExportOptions options = exportOptionsOf(a);
    const FcitxTheme theme = exportFcitxTheme(document, options);

    // An argument with a trailing separator, such as "out/theme/", normalizes to a path whose
    // filename is empty. Taking its parent makes "theme" the folder name that the reserved-name
    // check and the messages use.
    fs::path folder = fs::absolute(a.positional[1]).lexically_normal();
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    const std::string asked = folder.filename().string();
    // A reserved name is not refused: the folder is renamed, the change is reported on standard
    // error, and the export goes on under the new name.
    if (isReservedThemeName(asked)) {
        folder.replace_filename(unreservedThemeName(asked));
        std::cerr << "Fcitx 5 keeps the theme name " << asked
                  << " for itself: writing the theme as " << folder.filename().string() << "\n";
    }
    std::string why;
    // Without --force, an existing theme.conf makes the write return Exists, which is reported
    // here with the hint to add --force. Only the Failed case reads why.
    switch (writeThemeFolder(theme, folder, a.options.contains("--force"), a.positional[0], &why)) {
        case WriteResult::Exists:
            return fail((folder / "theme.conf").string() + " exists; add --force to replace it");
        case WriteResult::Failed: return fail(why);
        case WriteResult::Written: break;
    }
    for (const ExportNotice& notice : theme.notices) {
        std::cerr << describeNotice(notice, theme) << "\n";
    }
    const std::string name = folder.filename().string();
    std::cout << "wrote " << folder.string() << ": theme.conf and " << theme.pictures.size()
              << " pictures\n";
    const std::optional<fs::path> themes = userThemesFolder();
    // The hint is shown when the user themes folder cannot be determined or the theme was written
    // somewhere else. Both sides are lexically normalized before they are compared, so spellings
    // like "themes/./x" do not trigger it.
    if (!themes || folder.parent_path() != themes->lexically_normal()) {
        std::cout << "Fcitx 5 reads a user's themes from ~/.local/share/fcitx5/themes: put the "
                     "folder there\n";
    }
    std::cout << "select it with Theme=" << escapeValue(name)
              << (options.vertical ? " and Vertical Candidate List=True" : "") << " in "
              << kClassicUiPath << "; with " << darkThemeLine(name)
              << " there, Fcitx 5.1 and later keep it when the desktop is in dark mode\n";
    std::cout << "put " << kPreeditLine << " under [Behavior] in " << kFcitxConfigPath
              << ": else the pinyin string is shown in the application and the window loses "
                 "the skin's line of pinyin\n";
    return 0;
}

}  // namespace tandel::tdskn
