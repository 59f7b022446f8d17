/*
 * Packs a skin's Fcitx 5 theme as an archive and writes it to a given path. runPackageFcitx5
 * checks the input and output paths, loads the skin, and takes the license from --license or else
 * from the skin's stored Fcitx settings. It stamps the current time and calls packageTheme. Lint
 * findings go to stderr even when packaging fails. The output file is replaced only when an
 * archive was produced, and success is reported on stdout.
 */
#include "PackageCommand.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "CommandLine.h"
#include "DurableFile.h"
#include "ExportCommand.h"
#include "SkinSource.h"
#include "ThemePackage.h"

namespace fs = std::filesystem;
using namespace tandel::fcitx;

namespace tandel::tdskn {
namespace {

constexpr const char* kPackageCommand = "package-fcitx5";

// Uses the same layout as the lint command's text output, but on stderr, so stdout holds only the
// "wrote" line.
void printFinding(const LintFinding& finding) {
    std::cerr << severityName(finding.severity) << " " << ruleName(finding.rule) << " "
              << finding.subject << ": " << finding.fcitxDoes << "\n  mend: " << finding.mend
              << "\n";
}

}  // namespace

int runPackageFcitx5(const std::vector<std::string>& args) {
    Arguments a = parseArguments(args, {"--license", "--name"}, {"--vertical", "--force"});
    if (!a.error.empty()) {
        return usageError(kPackageCommand, a.error);
    }
    if (a.positional.size() != 2) {
        return usageError(kPackageCommand, "give a skin file and the package to write");
    }
    const fs::path skin = a.positional[0];
    const fs::path out = a.positional[1];
    std::error_code error;
    // When out does not exist yet, equivalent sets error and returns false, so a new output path
    // passes this check.
    if (fs::equivalent(skin, out, error)) {
        return fail("refusing to write over the input file " + skin.string());
    }
    // An existing output is replaced only with --force; an existence check that fails counts as
    // not existing.
    if (fs::exists(out, error) && !a.options.contains("--force")) {
        return fail(out.string() + " exists; add --force to replace it");
    }
    // Drops the output path so that loadSkinSource sees only the skin file as its positional
    // argument.
    a.positional.resize(1);
    SkinDocument document;
    const std::string problem = loadSkinSource(a, document);
    if (!problem.empty()) {
        return fail(problem);
    }
    PackageOptions options;
    options.theme = exportOptionsOf(a);
    std::optional<PackageLicense> license = keptLicense(document.fcitxSettings);
    // An explicit --license overrides the stored one. An unknown id is a usage error, not a
    // fallback to the stored license.
    if (auto named = a.options.find("--license"); named != a.options.end()) {
        license = licenseWithId(named->second);
        if (!license) {
            return usageError(kPackageCommand,
                              "--license takes MIT, CC-BY-4.0, CC-BY-SA-4.0 or GPL-3.0-or-later");
        }
    }
    if (!license) {
        return usageError(kPackageCommand,
                          "the skin keeps no license: choose one with --license");
    }
    options.license = *license;
    // Whole seconds of system_clock since its epoch, stamped into the package by packageTheme.
    options.time = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    const PackageResult result = packageTheme(document, options);
    for (const LintFinding& finding : result.findings) {
        printFinding(finding);
    }
    // Findings have already been printed, so a failed package still shows what lint found before
    // this message.
    if (!result.archive) {
        return fail(skin.string() + ": " + result.problem);
    }
    if (!replaceFile(out, *result.archive)) {
        return fail("cannot write " + out.string());
    }
    std::cout << "wrote " << out.string() << ": the theme " << result.id << " ("
              << licenseId(options.license) << "), shown as meant by Fcitx "
              << versionName(result.lowestVersion) << " and later\n";
    return 0;
}

}  // namespace tandel::tdskn
