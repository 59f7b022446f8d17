// Checks a Fcitx 5 theme for what Fcitx does not show as the author meant, or will not show on
// the next release: each finding says what Fcitx does with the theme and how to mend it. The
// panel's rules look at the panel as the Fcitx 5 view draws it, in both orientations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FcitxValues.h"
#include "ThemeFiles.h"

namespace tandel::fcitx {

enum class LintRule {
    // Errors.
    NoMiddle,            // nine-grid margins that take a picture's whole width or height
    ReservedName,        // a name Fcitx keeps for itself
    SystemThemeName,     // the name of a theme installed for every user
    UnreadablePicture,   // a picture Fcitx cannot read
    SmallerThanMargins,  // a picture smaller than its nine-grid margins
    TextCut,             // text the window cuts, or a window too low for its picture's margins
    // Warnings.
    LowContrast,      // candidate text on its background under 3:1
    HighlightUnseen,  // a focused candidate drawn as the others
    NewerKey,         // a key Fcitx 5.1 reads, checked for 5.0
    OverlayCut,       // an overlay the panel cuts or hides
};

enum class LintSeverity { Error, Warning };

LintSeverity severityOf(LintRule rule);
// The rule's name in reports: "no-middle", "low-contrast", ...
std::string_view ruleName(LintRule rule);
std::string_view severityName(LintSeverity severity);

struct LintFinding {
    LintRule rule = LintRule::NoMiddle;
    LintSeverity severity = LintSeverity::Error;
    std::string subject;    // the key ("InputPanel/Background/Margin") or picture concerned
    std::string fcitxDoes;  // what Fcitx does with the theme
    std::string mend;       // how to mend it
    double measure = 0;     // LowContrast: the ratio; TextCut: the pixels cut off
};

// WCAG's least contrast ratio for large text and user interface parts.
inline constexpr double kLeastContrast = 3.0;

// Where the theme is installed, and what Fcitx is set up with.
struct LintSettings {
    std::string folderName;   // the name Fcitx selects the theme by
    bool systemTheme = false; // installed for every user: its name is its own
    FcitxVersion version = FcitxVersion::V5_1;
    std::string font = "Sans 10";  // classicui.conf's Font=
    int dpi = 96;
};

// The findings, errors first; nothing, with the reason, when the theme cannot be read at all
// (no theme.conf, not UTF-8, lengths no window could hold).
std::optional<std::vector<LintFinding>> lintTheme(const ThemeFiles& files,
                                                  const LintSettings& settings, std::string* why);

struct FcitxTheme;
// An exported theme as it is published: in a folder of that name, shown in the font the export
// gives classicui.conf.
std::optional<std::vector<LintFinding>> lintExportedTheme(const FcitxTheme& theme,
                                                          const std::string& folderName,
                                                          FcitxVersion version, std::string* why);

// The same for Fcitx 5.1, then what only 5.0 finds, each finding once, errors first.
std::optional<std::vector<LintFinding>> lintForEveryVersion(const FcitxTheme& theme,
                                                            const std::string& folderName,
                                                            std::string* why);

bool hasLintErrors(const std::vector<LintFinding>& findings);

}  // namespace tandel::fcitx
