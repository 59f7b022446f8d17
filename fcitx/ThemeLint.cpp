/*
 * Checks a Fcitx 5 theme for what the chosen version would show, and returns its findings with
 * errors ahead of warnings. lintTheme loads the panel theme from a ThemeFiles source, then runs
 * the name, picture and panel checks. For 5.0 alone, it also reads theme.conf again to report keys
 * only 5.1 reads. lintExportedTheme lints an in-memory export. lintForEveryVersion runs it for 5.1
 * and then 5.0, and adds the 5.0 findings not already reported. A failure to load or read gives
 * nothing, with the reason passed to why.
 */
#include "ThemeLint.h"

#include <algorithm>

#include "FcitxThemeExport.h"
#include "PanelLint.h"
#include "PanelTheme.h"
#include "PictureLint.h"
#include "Refusal.h"
#include "ThemeFolder.h"
#include "ThemeIni.h"
#include "ThemeSchema.h"

namespace tandel::fcitx {
namespace {

LintFinding finding(LintRule rule, std::string subject, std::string fcitxDoes, std::string mend) {
    return {rule, severityOf(rule), std::move(subject), std::move(fcitxDoes), std::move(mend)};
}

// A name Fcitx reserves or a system theme has: Fcitx 5.1 reads no user theme named default or
// default-dark and makes "plasma" itself; a user's theme of a system theme's name is read over
// the system theme, whose pictures show through where the user's theme names none.
void lintName(const LintSettings& settings, std::vector<LintFinding>& findings) {
    const std::string& name = settings.folderName;
    if (settings.systemTheme) {
        return;
    }
    // The two checks exclude each other: a reserved name is reported once, even if a system theme
    // also has it.
    if (isReservedThemeName(name)) {
        findings.push_back(finding(
            LintRule::ReservedName, name,
            "Fcitx keeps the name " + name +
                " for its own theme: Fcitx 5.1 ignores a user's theme of that name and shows "
                "its own",
            "name the theme otherwise"));
    } else if (isSystemThemeName(name)) {
        findings.push_back(finding(
            LintRule::SystemThemeName, name,
            "a theme installed for every user is named " + name +
                " too: Fcitx reads one over the other, the other's pictures showing through",
            "name the theme otherwise"));
    }
}

// The schema's key a path of theme.conf sets: the key itself, a localised name
// ("Metadata/Name[zh_CN]"), an optional colour's "/Value" or an entry of a list ("/0").
const ThemeKey* keyAt(std::string_view path) {
    if (const ThemeKey* key = themeKey(path)) {
        return key;
    }
    // Tried only when the whole path is no key: "Metadata/Name[zh_CN]" looks up the part before
    // the first "[".
    if (const std::size_t bracket = path.find('['); bracket != std::string_view::npos) {
        return themeKey(path.substr(0, bracket));
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return nullptr;
    }
    // "K/Value" or "K/0" resolves to K only when K is an optional colour or a colour list; any
    // other "K/x" is no schema key.
    const ThemeKey* key = themeKey(path.substr(0, slash));
    return key != nullptr &&
                   (key->kind == ValueKind::OptionalColour || key->kind == ValueKind::ColorFieldList)
               ? key
               : nullptr;
}

void lintKeys(const IniFile& ini, std::vector<LintFinding>& findings) {
    std::vector<const ThemeKey*> reported;
    for (const auto& [path, value] : ini.values()) {
        // A key at its default asks nothing of 5.1 that 5.0 does not do.
        const ThemeKey* key = keyAt(path);
        // A key is reported once, even when several paths resolve to it, such as a list's entries
        // "/0" and "/1".
        if (key == nullptr || key->since != FcitxVersion::V5_1 || value == key->fallback ||
            std::find(reported.begin(), reported.end(), key) != reported.end()) {
            continue;
        }
        reported.push_back(key);
        findings.push_back(finding(
            LintRule::NewerKey, std::string(key->path),
            "Fcitx 5.0 does not read " + std::string(key->path) +
                " (\"" + std::string(key->label) + "\", new in 5.1) and does without it",
            "leave the theme to Fcitx 5.1 and later, or give it a look that needs no such key"));
    }
}

void errorsFirst(std::vector<LintFinding>& findings) {
    // stable_sort keeps each severity's findings in the order the checks added them, since the
    // comparator orders only errors before other findings.
    std::stable_sort(findings.begin(), findings.end(), [](const auto& a, const auto& b) {
        return a.severity == LintSeverity::Error && b.severity != LintSeverity::Error;
    });
}

}  // namespace

LintSeverity severityOf(LintRule rule) {
    // Depends on the enum's order: every rule declared before LowContrast is an error, and the
    // rest are warnings.
    return rule < LintRule::LowContrast ? LintSeverity::Error : LintSeverity::Warning;
}

std::string_view ruleName(LintRule rule) {
    switch (rule) {
        case LintRule::NoMiddle: return "no-middle";
        case LintRule::ReservedName: return "reserved-name";
        case LintRule::SystemThemeName: return "system-theme-name";
        case LintRule::UnreadablePicture: return "unreadable-picture";
        case LintRule::SmallerThanMargins: return "smaller-than-margins";
        case LintRule::TextCut: return "text-cut";
        case LintRule::LowContrast: return "low-contrast";
        case LintRule::HighlightUnseen: return "highlight-unseen";
        case LintRule::NewerKey: return "newer-key";
        case LintRule::OverlayCut: return "overlay-cut";
    }
    return "";
}

std::string_view severityName(LintSeverity severity) {
    return severity == LintSeverity::Error ? "error" : "warning";
}

std::optional<std::vector<LintFinding>> lintTheme(const ThemeFiles& files,
                                                  const LintSettings& settings, std::string* why) {
    const std::optional<PanelTheme> theme = loadPanelTheme(files, settings.version, why);
    if (!theme) {
        return std::nullopt;
    }
    std::vector<LintFinding> findings;
    lintName(settings, findings);
    lintPictures(files, theme->config, findings);
    // Only 5.0 lacks the newer keys, and the check needs every path as theme.conf writes it, so
    // the file is parsed again.
    if (settings.version == FcitxVersion::V5_0) {
        // loadPanelTheme has read theme.conf as UTF-8 already.
        const std::optional<std::vector<std::uint8_t>> bytes =
            files.read("theme.conf", kThemeConfLimit, why);
        const std::optional<IniFile> ini =
            bytes ? IniFile::parse(textOf(*bytes), settings.version, why) : std::nullopt;
        if (!ini) {
            return std::nullopt;
        }
        lintKeys(*ini, findings);
    }
    ViewSettings view;
    view.font = settings.font;
    view.dpi = settings.dpi;
    if (!lintPanel(*theme, view, findings, why)) {
        return std::nullopt;
    }
    errorsFirst(findings);
    return findings;
}

std::optional<std::vector<LintFinding>> lintExportedTheme(const FcitxTheme& theme,
                                                          const std::string& folderName,
                                                          FcitxVersion version, std::string* why) {
    LintSettings settings;
    settings.folderName = folderName;
    settings.version = version;
    settings.font = theme.font.text;
    return lintTheme(themeFilesOf(theme, folderName), settings, why);
}

std::optional<std::vector<LintFinding>> lintForEveryVersion(const FcitxTheme& theme,
                                                            const std::string& folderName,
                                                            std::string* why) {
    std::optional<std::vector<LintFinding>> findings =
        lintExportedTheme(theme, folderName, FcitxVersion::V5_1, why);
    // 5.0 is linted only after 5.1 succeeds, so a failure of either run gives nothing, with that
    // run's reason.
    const std::optional<std::vector<LintFinding>> older =
        findings ? lintExportedTheme(theme, folderName, FcitxVersion::V5_0, why) : std::nullopt;
    if (!older) {
        return std::nullopt;
    }
    // A 5.0 finding is added only when no 5.1 finding has the same rule and subject, so a problem
    // both versions show appears once, in 5.1's words.
    for (const LintFinding& finding : *older) {
        if (std::none_of(findings->begin(), findings->end(), [&](const LintFinding& f) {
                return f.rule == finding.rule && f.subject == finding.subject;
            })) {
            findings->push_back(finding);
        }
    }
    // The added 5.0 findings may include errors, so the merged list is ordered again.
    errorsFirst(*findings);
    return findings;
}

bool hasLintErrors(const std::vector<LintFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const LintFinding& f) {
        return f.severity == LintSeverity::Error;
    });
}

}  // namespace tandel::fcitx
