/*
 * Lints the Fcitx 5 theme of a skin file or of a theme folder and prints the findings. runLint
 * decides by whether its single argument is a directory. lintFolder lints the folder's files as
 * they stand, while lintSkin loads the skin, exports its theme with the export options from the
 * command line and lints the export. Both return an optional list of findings and fill in the
 * theme name, plus a reason when they fail. Findings are printed as a JSON report or as text lines
 * with a summary, and the exit status is 1 when any finding is an error.
 */
#include "LintCommand.h"

#include <filesystem>
#include <iostream>

#include "CommandLine.h"
#include "ExportCommand.h"
#include "Report.h"
#include "SkinSource.h"
#include "ThemeFolder.h"
#include "ThemeLint.h"
#include "ViewCommand.h"

namespace fs = std::filesystem;
using namespace tandel::fcitx;

namespace tandel::tdskn {
namespace {

constexpr const char* kLintCommand = "lint";

// Whether folder lies in a folder of themes installed for every user.
bool isSystemTheme(const fs::path& folder) {
    std::error_code error;
    for (const fs::path& themes : systemThemesFolders()) {
        if (fs::equivalent(folder.parent_path(), themes, error)) {
            return true;
        }
    }
    return false;
}

std::optional<std::vector<LintFinding>> lintFolder(const Arguments& a, FcitxVersion version,
                                                   std::string& name, std::string* why) {
    // A trailing separator survives lexically_normal and leaves an empty filename: "themes/dark/"
    // gives no filename, so the name is taken from the parent path, "dark".
    const fs::path folder = fs::absolute(a.positional[0]).lexically_normal();
    LintSettings settings;
    settings.folderName = folder.has_filename() ? folder.filename().string()
                                                : folder.parent_path().filename().string();
    // The same choice passes the theme folder itself, never its trailing-slash form, to
    // isSystemTheme, which then tests that folder's parent.
    settings.systemTheme = isSystemTheme(folder.has_filename() ? folder : folder.parent_path());
    settings.version = version;
    settings.font = panelFontOf(a, version);
    name = settings.folderName;
    return lintTheme(FolderThemeFiles(folder), settings, why);
}

// The name is the exported theme's name made into a plain folder name, so the findings name the
// folder an export would write.
std::optional<std::vector<LintFinding>> lintSkin(const Arguments& a, FcitxVersion version,
                                                 std::string& name, std::string* why) {
    SkinDocument document;
    *why = loadSkinSource(a, document);
    if (!why->empty()) {
        return std::nullopt;
    }
    const ExportOptions options = exportOptionsOf(a);
    name = plainThemeFolderName(exportedThemeName(document, options));
    return lintExportedTheme(exportFcitxTheme(document, options), name, version, why);
}

}  // namespace

int runLint(const std::vector<std::string>& args) {
    Arguments a =
        parseArguments(args, {"--fcitx", "--name", "--font"}, {"--json", "--vertical"});
    if (!a.error.empty()) {
        return usageError(kLintCommand, a.error);
    }
    if (a.positional.size() != 1) {
        return usageError(kLintCommand, "give one skin file or theme folder");
    }
    // An empty optional means --fcitx held something other than the two accepted versions.
    const std::optional<FcitxVersion> version = fcitxVersionOf(a);
    if (!version) {
        return usageError(kLintCommand, "--fcitx takes 5.0 or 5.1");
    }
    std::error_code error;
    // If is_directory fails, for example on a missing path, it returns false and the path is
    // handled as a skin file, which the load then reports.
    const bool folder = fs::is_directory(a.positional[0], error);
    std::string name;
    std::string why;
    const std::optional<std::vector<LintFinding>> findings =
        folder ? lintFolder(a, *version, name, &why) : lintSkin(a, *version, name, &why);
    if (!findings) {
        return fail(why);
    }
    int errors = 0;
    Report list = Report::list();
    for (const LintFinding& finding : *findings) {
        // The comparison adds 1 for each error and 0 for any other severity.
        errors += finding.severity == LintSeverity::Error;
        Report& item = list.push(Report());
        item.add("kind", std::string(ruleName(finding.rule)));
        item.add("severity", std::string(severityName(finding.severity)));
        item.add("subject", finding.subject);
        item.add("fcitxDoes", finding.fcitxDoes);
        item.add("mend", finding.mend);
    }
    // Every finding that is not an error counts as a warning: 5 findings with 2 errors give 3
    // warnings.
    const int warnings = int(findings->size()) - errors;
    if (a.options.contains("--json")) {
        Report report;
        report.add("source", a.positional[0]);
        report.add("theme", name);
        report.add("fcitx", std::string(versionName(*version)));
        report.add("errors", errors);
        report.add("warnings", warnings);
        report.add("findings", std::move(list));
        report.printJson(std::cout);
        std::cout << "\n";
    } else {
        for (const LintFinding& finding : *findings) {
            std::cout << severityName(finding.severity) << " " << ruleName(finding.rule) << " "
                      << finding.subject << ": " << finding.fcitxDoes << "\n  mend: "
                      << finding.mend << "\n";
        }
        // The summary picks singular or plural, e.g. "dark: 1 error, 3 warnings for Fcitx 5.1".
        std::cout << name << ": " << errors << (errors == 1 ? " error, " : " errors, ")
                  << warnings << (warnings == 1 ? " warning" : " warnings") << " for Fcitx "
                  << versionName(*version) << "\n";
    }
    // Warnings alone still exit with 0; only errors make the command fail.
    return errors > 0 ? 1 : 0;
}

}  // namespace tandel::tdskn
