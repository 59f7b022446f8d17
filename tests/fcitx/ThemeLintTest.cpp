// Each rule of the lint on a table of themes that trip it and themes that do not, and what it
// finds in the themes Debian installs.
#include "ThemeLint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Contrast.h"
#include "Pictures.h"
#include "ScopedEnvironment.h"
#include "TestFiles.h"

namespace tandel::fcitx {
namespace {

using testing::pngBytes;

// Black candidates on Fcitx's white background, the focused one white on blue: no findings.
constexpr const char* kClean =
    "[InputPanel]\nNormalColor=#000000\nHighlightCandidateColor=#ffffff\n"
    "[InputPanel/Highlight]\nColor=#3050a0\n";

// A file placed next to theme.conf; name is how the case's theme.conf refers to it, in Image or
// Overlay keys.
struct Picture {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// One row of a rule's table, filled by brace initialisation in declaration order: a case that
// needs version, name or systemTheme must spell out every field before it, as the name cases do.
struct LintCase {
    const char* what;
    std::string conf = {};  // after kClean, so that it overrides it
    std::vector<Picture> pictures = {};
    // When false, expectRule only checks that the rule is absent and ignores subject.
    bool trips = false;
    std::string subject = {};  // the finding's, when it trips
    // The Fcitx release whose rules the lint applies; only V5_0 cases can trip NewerKey.
    FcitxVersion version = FcitxVersion::V5_1;
    // Used both as the in-memory folder's name and as settings.folderName, which the reserved and
    // system name rules check.
    std::string name = "test-theme";
    // Marks the theme as the installed one itself; the name cases expect this to excuse a name
    // they would otherwise flag.
    bool systemTheme = false;
};

// Builds the theme in memory from the case and lints it. If lintTheme gives no result at all, the
// reason is recorded as a test failure and an empty list comes back, so callers go on without
// crashing.
std::vector<LintFinding> lintOf(const LintCase& c) {
    MemoryThemeFiles files(c.name);
    const std::string conf = kClean + c.conf;
    files.add("theme.conf", std::vector<std::uint8_t>(conf.begin(), conf.end()));
    for (const Picture& picture : c.pictures) {
        files.add(picture.name, picture.bytes);
    }
    LintSettings settings;
    settings.folderName = c.name;
    settings.systemTheme = c.systemTheme;
    settings.version = c.version;
    std::string why;
    // why is filled only when lintTheme returns nothing, and it then goes into the failure
    // message.
    const std::optional<std::vector<LintFinding>> findings = lintTheme(files, settings, &why);
    EXPECT_TRUE(findings) << c.what << ": " << why;
    return findings.value_or(std::vector<LintFinding>{});
}

// Returns the first finding of the rule, or nullptr. The pointer points into findings, so it stays
// valid only while that vector lives; expectRule keeps the vector in a local for that reason.
const LintFinding* findingOf(const std::vector<LintFinding>& findings, LintRule rule) {
    auto it = std::find_if(findings.begin(), findings.end(),
                           [&](const LintFinding& f) { return f.rule == rule; });
    return it == findings.end() ? nullptr : &*it;
}

// Each case trips the rule, with its subject, or does not.
void expectRule(LintRule rule, const std::vector<LintCase>& cases) {
    // Each case is linted separately on top of kClean, so a finding for the rule can only come
    // from the case's own lines, pictures or settings.
    for (const LintCase& c : cases) {
        const std::vector<LintFinding> findings = lintOf(c);
        const LintFinding* finding = findingOf(findings, rule);
        if (!c.trips) {
            // gtest streams the message only when the expectation fails, that is when finding is
            // non-null, so the dereference names the unwanted finding and never touches a null
            // pointer.
            EXPECT_EQ(finding, nullptr) << c.what << ": " << finding->fcitxDoes;
            continue;
        }
        // ASSERT returns from expectRule when the finding is missing, so the checks below never
        // dereference null.
        ASSERT_NE(finding, nullptr) << c.what;
        EXPECT_EQ(finding->subject, c.subject) << c.what;
        EXPECT_EQ(finding->severity, severityOf(rule)) << c.what;
        EXPECT_FALSE(finding->fcitxDoes.empty()) << c.what;
        EXPECT_FALSE(finding->mend.empty()) << c.what;
        // Whether the list counts as having errors must match the rule's place in the enum: rules
        // that compare below LowContrast are taken as the errors, the rest as warnings.
        EXPECT_EQ(hasLintErrors(findings), rule < LintRule::LowContrast) << c.what;
    }
}

// The second case spells out the empty conf, pictures, trips and subject only to reach the version
// field.
TEST(ThemeLintTest, TheCleanThemeHasNoFindings) {
    EXPECT_TRUE(lintOf({"clean", ""}).empty());
    EXPECT_TRUE(lintOf({"clean, for 5.0", "", {}, false, "", FcitxVersion::V5_0}).empty());
}

// Splits the rules into the six the lint treats as errors and the four it treats as warnings.
TEST(ThemeLintTest, SeverityOfEachRule) {
    for (LintRule rule : {LintRule::NoMiddle, LintRule::ReservedName, LintRule::SystemThemeName,
                          LintRule::UnreadablePicture, LintRule::SmallerThanMargins,
                          LintRule::TextCut}) {
        EXPECT_EQ(severityOf(rule), LintSeverity::Error) << ruleName(rule);
    }
    for (LintRule rule : {LintRule::LowContrast, LintRule::HighlightUnseen, LintRule::NewerKey,
                          LintRule::OverlayCut}) {
        EXPECT_EQ(severityOf(rule), LintSeverity::Warning) << ruleName(rule);
    }
}

// A margin pair that uses up the picture leaves nothing to stretch: 20 wide with Left=10 and
// Right=10 leaves 20-10-10=0 columns, 12 high with 6 and 6 leaves 0 rows, and a 2-high separator
// with 1 and 1 leaves 0. Left=9 and Right=10 leave 1 column, which is enough. Without Image there
// is no picture to measure, so the margins alone do not trip the rule.
TEST(ThemeLintTest, MarginsThatLeaveNoMiddle) {
    expectRule(LintRule::NoMiddle,
               {{"across", "[InputPanel/Background]\nImage=bg.png\n[InputPanel/Background/Margin]\n"
                 "Left=10\nRight=10\n", {{"bg.png", pngBytes(20, 20)}}, true,
                 "InputPanel/Background/Margin"},
                {"down, on the highlight", "[InputPanel/Highlight]\nImage=hl.png\n"
                 "[InputPanel/Highlight/Margin]\nTop=6\nBottom=6\n", {{"hl.png", pngBytes(10, 12)}},
                 true, "InputPanel/Highlight/Margin"},
                {"on the menu's separator", "[Menu/Separator]\nImage=sep.png\n"
                 "[Menu/Separator/Margin]\nTop=1\nBottom=1\n", {{"sep.png", pngBytes(4, 2)}}, true,
                 "Menu/Separator/Margin"},
                {"a middle of a pixel", "[InputPanel/Background]\nImage=bg.png\n"
                 "[InputPanel/Background/Margin]\nLeft=9\nRight=10\nTop=10\nBottom=9\n",
                 {{"bg.png", pngBytes(20, 20)}}},
                {"colours, whose picture Fcitx makes with a middle",
                 "[InputPanel/Background/Margin]\nLeft=10\nRight=10\n"}});
}

// Trips only when the margins add up to more than the picture: 15+15=30 exceeds a width of 20, and
// Top=21 alone exceeds a height of 20. 10+10=20 equals the width, which is NoMiddle's case and not
// this one.
TEST(ThemeLintTest, PicturesSmallerThanTheirMargins) {
    expectRule(LintRule::SmallerThanMargins,
               {{"across", "[InputPanel/Background]\nImage=bg.png\n[InputPanel/Background/Margin]\n"
                 "Left=15\nRight=15\n", {{"bg.png", pngBytes(20, 20)}}, true,
                 "InputPanel/Background/Margin"},
                {"down", "[InputPanel/Background]\nImage=bg.png\n[InputPanel/Background/Margin]\n"
                 "Top=21\n", {{"bg.png", pngBytes(20, 20)}}, true, "InputPanel/Background/Margin"},
                {"no middle is not smaller", "[InputPanel/Background]\nImage=bg.png\n"
                 "[InputPanel/Background/Margin]\nLeft=10\nRight=10\n", {{"bg.png", pngBytes(20, 20)}}},
                {"inside", "[InputPanel/Background]\nImage=bg.png\n[InputPanel/Background/Margin]\n"
                 "Left=5\nRight=5\nTop=5\nBottom=5\n", {{"bg.png", pngBytes(20, 20)}}}});
}

// The three reserved folder names each trip the rule, with the name as subject. A name with a
// suffix does not, nor does a reserved name when the theme is marked as the installed one.
TEST(ThemeLintTest, NamesFcitxKeeps) {
    std::vector<LintCase> cases;
    for (const char* name : {"default", "default-dark", "plasma"}) {
        cases.push_back({name, "", {}, true, name, FcitxVersion::V5_1, name});
    }
    cases.push_back({"with the suffix", "", {}, false, "", FcitxVersion::V5_1, "default-tandel"});
    cases.push_back({"Fcitx's own theme, installed for every user", "", {}, false, "",
                     FcitxVersion::V5_1, "default", true});
    expectRule(LintRule::ReservedName, cases);
}

// An empty themes/shared-theme folder under a temporary data folder, named in XDG_DATA_DIRS, is
// enough for the lint to see an installed theme of that name.
TEST(ThemeLintTest, NamesOfSystemThemes) {
    testing::TemporaryFolder data;
    std::filesystem::create_directories(data / "fcitx5/themes/shared-theme");
    testing::ScopedEnvironment environment;
    environment.Set("XDG_DATA_DIRS", data.path().string());
    expectRule(LintRule::SystemThemeName,
               {{"a user's theme", "", {}, true, "shared-theme", FcitxVersion::V5_1,
                 "shared-theme"},
                {"the system theme itself", "", {}, false, "", FcitxVersion::V5_1, "shared-theme",
                 true},
                {"another name", "", {}, false, "", FcitxVersion::V5_1, "own-theme"}});
}

// The subject is the picture's file name, not its section. The missing page-button and check-mark
// pictures show that those keys are checked as well as the background. A GIF named .png trips the
// rule, while the same bytes named .gif do not.
TEST(ThemeLintTest, PicturesFcitxCannotRead) {
    const std::vector<std::uint8_t> garbage = {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    expectRule(LintRule::UnreadablePicture,
               {{"missing", "[InputPanel/Background]\nImage=bg.png\n", {}, true, "bg.png"},
                {"a GIF named .png", "[InputPanel/Background]\nImage=bg.png\n",
                 {{"bg.png", testing::gifBytes(1)}}, true, "bg.png"},
                {"no picture at all", "[InputPanel/Background]\nImage=bg.jpg\n",
                 {{"bg.jpg", garbage}}, true, "bg.jpg"},
                {"a page button", "[InputPanel/PrevPage]\nImage=prev.png\n", {}, true, "prev.png"},
                {"the menu's check mark", "[Menu/CheckBox]\nImage=check.png\n", {}, true,
                 "check.png"},
                {"a PNG", "[InputPanel/Background]\nImage=bg.png\n", {{"bg.png", pngBytes(8, 8)}}},
                {"a GIF", "[InputPanel/Background]\nImage=bg.gif\n",
                 {{"bg.gif", testing::gifBytes(1)}}},
                {"an SVG, which GdkPixbuf reads", "[InputPanel/Background]\nImage=bg.svg\n",
                 {{"bg.svg", std::vector<std::uint8_t>(svg.begin(), svg.end())}}}});
}

// An 80-high background with Top=30 and Bottom=30 leaves 20 rows inside, less than the text needs.
// The same margins on the highlight do not trip the rule, nor do 5 and 5, nor margins with no
// picture, nor zero content and text margins.
TEST(ThemeLintTest, WindowsTooLowForTheirText) {
    // The nihao panel in Sans 10 is about 30 pixels high.
    expectRule(LintRule::TextCut,
               {{"background", "[InputPanel/Background]\nImage=bg.png\n"
                 "[InputPanel/Background/Margin]\nTop=30\nBottom=30\n",
                 {{"bg.png", pngBytes(20, 80)}}, true, "InputPanel/Background/Margin"},
                {"the highlight, which Fcitx grows by its margins",
                 "[InputPanel/Highlight]\nImage=hl.png\n"
                 "[InputPanel/Highlight/Margin]\nTop=30\nBottom=30\n",
                 {{"hl.png", pngBytes(20, 80)}}},
                {"low margins", "[InputPanel/Background]\nImage=bg.png\n"
                 "[InputPanel/Background/Margin]\nTop=5\nBottom=5\n", {{"bg.png", pngBytes(20, 80)}}},
                {"colours", "[InputPanel/Background/Margin]\nTop=30\nBottom=30\n"},
                {"no margins around the text", "[InputPanel/ContentMargin]\nTop=0\nBottom=0\n"
                 "[InputPanel/TextMargin]\nTop=0\nBottom=0\n"}});
}

// Contrast is measured against what lies under the candidates: the background colour, the
// background picture, or, when the background is fully transparent, a black desktop. #767676 on
// white is expected to pass.
TEST(ThemeLintTest, CandidatesTooFaintOnTheirBackground) {
    expectRule(LintRule::LowContrast,
               {{"light grey on white", "[InputPanel]\nNormalColor=#aaaaaa\n", {}, true,
                 "InputPanel/NormalColor"},
                {"white on a lighter grey", "[InputPanel/Highlight]\nColor=#dddddd\n", {}, true,
                 "InputPanel/HighlightCandidateColor"},
                {"black on a dark picture", "[InputPanel/Background]\nImage=bg.png\n",
                 {{"bg.png", pngBytes(20, 20, 0x333333FF)}}, true, "InputPanel/NormalColor"},
                {"black on nothing, on a black desktop",
                 "[InputPanel/Background]\nColor=#ffffff00\n", {}, true,
                 "InputPanel/NormalColor"},
                {"WCAG's grey for text, on white", "[InputPanel]\nNormalColor=#767676\n"}});
    // #aaaaaa has a relative luminance of 0.402: (1 + 0.05) / (0.402 + 0.05).
    const std::vector<LintFinding> findings =
        lintOf({"light grey", "[InputPanel]\nNormalColor=#aaaaaa\n"});
    // ASSERT first so that the next line never dereferences a null finding.
    ASSERT_NE(findingOf(findings, LintRule::LowContrast), nullptr);
    EXPECT_NEAR(findingOf(findings, LintRule::LowContrast)->measure, 2.32, 0.01);
}

// The ratio is the same in either order, 21 for black against white and 1 for two equal colours.
TEST(ThemeLintTest, ContrastIsWcags) {
    EXPECT_DOUBLE_EQ(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({90, 90, 90}, {90, 90, 90}), 1.0);
    EXPECT_NEAR(contrastRatio({0x76, 0x76, 0x76}, {255, 255, 255}), 4.54, 0.01);
}

// White highlight on kClean's white background with black text, as the other candidates have,
// trips the rule. Changing only the text colour is enough to avoid it.
TEST(ThemeLintTest, FocusedCandidatesDrawnAsTheOthers) {
    expectRule(LintRule::HighlightUnseen,
               {{"white on white, black text", "[InputPanel]\nHighlightCandidateColor=#000000\n"
                 "[InputPanel/Highlight]\nColor=#ffffff\n", {}, true, "InputPanel/Highlight"},
                {"a highlight of its own", ""},
                {"only the text's colour changes", "[InputPanel]\nHighlightCandidateColor=#d00000\n"
                 "[InputPanel/Highlight]\nColor=#ffffff\n"}});
}

// Under 5.0 a 5.1 key trips the rule whether it is a number, a colour section or a list section,
// with the key or section as subject. A localised name and a 5.1 key left at the value 5.0 already
// uses are not flagged, and the same key checked for 5.1 is not either.
TEST(ThemeLintTest, KeysOfFcitx51CheckedFor50) {
    constexpr FcitxVersion kOld = FcitxVersion::V5_0;
    expectRule(LintRule::NewerKey,
               {{"a number", "[InputPanel]\nLabelTextSizeFactor=80\n", {}, true,
                 "InputPanel/LabelTextSizeFactor", kOld},
                {"an optional colour", "[InputPanel/CandidateLabelColor]\nValue=#ff0000\n", {}, true,
                 "InputPanel/CandidateLabelColor", kOld},
                {"a list", "[AccentColorField]\n0=Input Panel Background\n", {}, true,
                 "AccentColorField", kOld},
                {"a localised name", "[Metadata]\nName[zh_CN]=主题\n", {}, false, "", kOld},
                {"at its default, as 5.0 does it", "[InputPanel]\nPageButtonAlignment=Bottom\n", {},
                 false, "", kOld},
                {"checked for 5.1", "[InputPanel]\nLabelTextSizeFactor=80\n"}});
}

// A 40-pixel overlay is larger than the window, and an offset of -1000 puts a small one outside
// it. HideOverlayIfOversize still trips the rule. A small overlay placed in a corner does not.
TEST(ThemeLintTest, OverlaysThePanelCuts) {
    const std::string overlay = "[InputPanel/Background]\nOverlay=ov.png\n";
    expectRule(LintRule::OverlayCut,
               {{"taller than the window", overlay, {{"ov.png", pngBytes(40, 40)}}, true,
                 "InputPanel/Background/Overlay"},
                {"beyond the window", overlay + "OverlayOffsetX=-1000\n",
                 {{"ov.png", pngBytes(8, 8)}}, true, "InputPanel/Background/Overlay"},
                {"hidden when it does not fit", overlay + "HideOverlayIfOversize=True\n",
                 {{"ov.png", pngBytes(40, 40)}}, true, "InputPanel/Background/Overlay"},
                {"on the highlight", "[InputPanel/Highlight]\nOverlay=ov.png\n",
                 {{"ov.png", pngBytes(40, 40)}}, true, "InputPanel/Highlight/Overlay"},
                {"in a corner", overlay + "Gravity=Top Right\n", {{"ov.png", pngBytes(8, 8)}}}});
}

// Debian's themes: every one is clean but for white candidates on Material-Color's orange and
// light pink highlights, which WCAG counts too faint (about 2.2:1 and 1.5:1).
TEST(ThemeLintTest, InstalledThemes) {
    // The whole test is skipped unless one of the two faint themes is installed, so its expected
    // count of one finding can be checked.
    const std::filesystem::path themes = "/usr/share/fcitx5/themes";
    std::error_code error;
    // The error_code overload reports a missing or unreadable folder as false instead of throwing.
    if (!std::filesystem::is_directory(themes / "Material-Color-orange", error)) {
        GTEST_SKIP() << "fcitx5-material-color is not installed";
    }
    for (const auto& entry : std::filesystem::directory_iterator(themes)) {
        const std::string name = entry.path().filename().string();
        // Every installed theme is linted twice, once for each version, and always as the
        // installed theme itself, so its reserved or shared name does not count against it.
        for (FcitxVersion version : {FcitxVersion::V5_0, FcitxVersion::V5_1}) {
            LintSettings settings;
            settings.folderName = name;
            settings.systemTheme = true;
            settings.version = version;
            std::string why;
            const auto findings = lintTheme(FolderThemeFiles(entry.path()), settings, &why);
            ASSERT_TRUE(findings) << name << ": " << why;
            // Only these two folders are expected to have a finding, exactly one each, and it is
            // low contrast on the focused candidate's text.
            const bool faint = name == "Material-Color-orange" || name == "Material-Color-sakuraPink";
            ASSERT_EQ(findings->size(), faint ? 1u : 0u) << name;
            if (faint) {
                EXPECT_EQ(findings->front().rule, LintRule::LowContrast) << name;
                EXPECT_EQ(findings->front().subject, "InputPanel/HighlightCandidateColor") << name;
            }
        }
    }
}

}  // namespace
}  // namespace tandel::fcitx
