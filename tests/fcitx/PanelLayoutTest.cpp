// Where each version of Fcitx 5 puts the parts of its input panel, from text sizes given by hand.
// The expected places are worked out from InputWindow::sizeHint and ::paint of 5.0.21 and from
// the Yoga tree of 5.1.21's InputWindow::updateYogaLayout (src/ui/classic/inputwindow.cpp).
#include <gtest/gtest.h>

#include "GeometryPrinting.h"
#include "PanelLayout.h"

namespace tandel::fcitx {
namespace {

constexpr FcitxVersion k50 = FcitxVersion::V5_0;
constexpr FcitxVersion k51 = FcitxVersion::V5_1;
constexpr int kFontHeight = 20;

TextMeasure text(int width, int fontHeight = kFontHeight, int lines = 1) {
    return {width, lines, width == 0, fontHeight};
}

// Content margin 2, 3, 4, 5; text margin 6, 7, 8, 9 (so 14 across, 16 down); highlight margin
// 1, 2, 3, 4; click margin 1 all round.
InputPanelConfig panel() {
    InputPanelConfig p;
    p.contentMargin = {2, 3, 4, 5};
    p.textMargin = {6, 7, 8, 9};
    p.highlight.margin = {1, 2, 3, 4};
    p.highlight.clickMargin = {1, 1, 1, 1};
    return p;
}

// Two candidates: "1. " 15 wide with a text 30 wide, "2. " 15 wide with a text 20 wide; no
// comments (their font 15 high).
PanelMeasures twoCandidates() {
    PanelMeasures m;
    m.fontHeight = kFontHeight;
    m.candidates = {{text(15), text(30), text(0, 15)}, {text(15), text(20), text(0, 15)}};
    return m;
}

TEST(PanelLayoutTest, HorizontalListIsItsCandidatesSideBySideInBothVersions) {
    for (FcitxVersion version : {k50, k51}) {
        const PanelGeometry g = layoutPanel(twoCandidates(), panel(), false, version);
        // Candidates 15 + 30 + 14 and 15 + 20 + 14 wide, 20 + 16 high, in the content margin.
        EXPECT_EQ(g.window, (Size{114, 44}));
        ASSERT_EQ(g.candidates.size(), 2u);
        EXPECT_EQ(g.candidates[0].label, (Point{8, 10}));
        EXPECT_EQ(g.candidates[0].text, (Point{23, 10}));
        EXPECT_EQ(g.candidates[1].label, (Point{67, 10}));
        EXPECT_EQ(g.candidates[1].text, (Point{82, 10}));
        // The label and text (45 x 20) with the highlight's margins; the click region inside.
        EXPECT_EQ(g.candidates[0].highlight, (Rect{7, 8, 56, 34}));
        EXPECT_EQ(g.candidates[0].clickRegion, (Rect{8, 9, 55, 33}));
        EXPECT_EQ(g.candidates[1].highlight, (Rect{66, 8, 105, 34}));
        EXPECT_FALSE(g.prevButton);
    }
}

TEST(PanelLayoutTest, VerticalListIsItsCandidatesOneBelowTheOther) {
    for (FcitxVersion version : {k50, k51}) {
        PanelGeometry g = layoutPanel(twoCandidates(), panel(), true, version);
        EXPECT_EQ(g.window, (Size{65, 80}));
        EXPECT_EQ(g.candidates[1].label, (Point{8, 46}));
        // FullWidthHighlight (the default): as wide as the window less both margins.
        EXPECT_EQ(g.candidates[0].highlight, (Rect{7, 8, 56, 34}));
        EXPECT_EQ(g.candidates[1].highlight, (Rect{7, 44, 56, 70}));
    }
    InputPanelConfig ownWidth = panel();
    ownWidth.fullWidthHighlight = false;
    // 5.0 highlights the label and text alone; in 5.1's tree every candidate of a vertical list
    // stretches to the widest.
    EXPECT_EQ(layoutPanel(twoCandidates(), ownWidth, true, k50).candidates[1].highlight,
              (Rect{7, 44, 46, 70}));
    EXPECT_EQ(layoutPanel(twoCandidates(), ownWidth, true, k51).candidates[1].highlight,
              (Rect{7, 44, 56, 70}));
}

TEST(PanelLayoutTest, PageButtonsGoRightOfTheTextAndMakeItNoTaller) {
    PanelMeasures m = twoCandidates();
    m.prevButton = Size{10, 12};
    m.nextButton = Size{11, 13};
    for (FcitxVersion version : {k50, k51}) {
        const PanelGeometry g = layoutPanel(m, panel(), false, version);
        EXPECT_EQ(g.window, (Size{135, 44}));
        // At the bottom, inside the content margin, the next button right of the previous.
        EXPECT_EQ(g.prevButton, (Point{110, 27}));
        EXPECT_EQ(g.nextButton, (Point{120, 26}));
    }
    // A vertical list's full-width highlight reaches under the buttons.
    EXPECT_EQ(layoutPanel(m, panel(), true, k50).candidates[0].highlight, (Rect{7, 8, 77, 34}));
    // Without candidates Fcitx shows no buttons.
    m.candidates.clear();
    m.preeditWidth = 50;
    for (FcitxVersion version : {k50, k51}) {
        const PanelGeometry g = layoutPanel(m, panel(), false, version);
        EXPECT_FALSE(g.prevButton);
        EXPECT_EQ(g.window, (Size{70, 44}));
    }
}

TEST(PanelLayoutTest, PreeditAndAuxLinesGoAboveTheList) {
    PanelMeasures m = twoCandidates();
    m.preeditWidth = 50;
    m.auxWidth = 70;
    const PanelGeometry g50 = layoutPanel(m, panel(), false, k50);
    EXPECT_EQ(g50.window, (Size{114, 116}));
    EXPECT_EQ(g50.preedit, (Point{8, 10}));
    EXPECT_EQ(g50.aux, (Point{8, 46}));
    EXPECT_EQ(g50.candidates[0].label, (Point{8, 82}));
    // 5.1's lower part is a row for a horizontal list: the aux line left of the candidates.
    const PanelGeometry g51 = layoutPanel(m, panel(), false, k51);
    EXPECT_EQ(g51.window, (Size{198, 80}));
    EXPECT_EQ(g51.preedit, (Point{8, 10}));
    EXPECT_EQ(g51.aux, (Point{8, 46}));
    EXPECT_EQ(g51.candidates[0].label, (Point{92, 46}));
    // ... and a column for a vertical one.
    const PanelGeometry vertical = layoutPanel(m, panel(), true, k51);
    EXPECT_EQ(vertical.aux, (Point{8, 46}));
    EXPECT_EQ(vertical.candidates[0].label, (Point{8, 82}));
    EXPECT_EQ(vertical.window, (Size{90, 152}));
}

TEST(PanelLayoutTest, A51VerticalListIsAsWideAsItsWidestLine) {
    PanelMeasures m = twoCandidates();
    m.preeditWidth = 100;
    InputPanelConfig ownWidth = panel();
    ownWidth.fullWidthHighlight = false;
    const PanelGeometry g = layoutPanel(m, ownWidth, true, k51);
    EXPECT_EQ(g.window, (Size{120, 116}));
    EXPECT_EQ(g.candidates[1].highlight, (Rect{7, 80, 111, 106}));
    EXPECT_EQ(layoutPanel(m, ownWidth, true, k50).candidates[1].highlight, (Rect{7, 80, 46, 106}));
}

TEST(PanelLayoutTest, EmptyTextsTakeNoRoomIn50) {
    PanelMeasures m = twoCandidates();
    m.candidates[0].label = text(0);
    const PanelGeometry g = layoutPanel(m, panel(), false, k50);
    EXPECT_EQ(g.window, (Size{99, 44}));
    EXPECT_EQ(g.candidates[0].text, (Point{8, 10}));
    EXPECT_EQ(g.candidates[0].highlight, (Rect{7, 8, 41, 34}));
}

TEST(PanelLayoutTest, In51EmptyTextsAreStillALineOfTheirFont) {
    PanelMeasures m = twoCandidates();
    // An empty comment in a font 30 high (CommentTextSizeFactor 150) makes its candidate 30 high.
    m.candidates[0].comment = text(0, 30);
    EXPECT_EQ(layoutPanel(m, panel(), false, k51).window, (Size{114, 54}));
    EXPECT_EQ(layoutPanel(m, panel(), false, k50).window, (Size{114, 44}));
}

TEST(PanelLayoutTest, In51LabelsAndCommentsOfOtherSizesAreCentredOnTheText) {
    PanelMeasures m = twoCandidates();
    m.candidates[0].label = text(12, 15);    // LabelTextSizeFactor 75
    m.candidates[0].comment = text(25, 15);  // a comment after the text
    const PanelGeometry g = layoutPanel(m, panel(), false, k51);
    // (20 - 15) / 2 rounds up, as Yoga rounds.
    EXPECT_EQ(g.candidates[0].label, (Point{8, 13}));
    EXPECT_EQ(g.candidates[0].text, (Point{20, 10}));
    EXPECT_EQ(g.candidates[0].comment, (Point{50, 13}));
    // The highlight covers the comment too.
    EXPECT_EQ(g.candidates[0].highlight, (Rect{7, 8, 78, 34}));
    EXPECT_EQ(g.window, (Size{136, 44}));
}

TEST(PanelLayoutTest, MultilineTexts) {
    PanelMeasures m = twoCandidates();
    m.candidates[0].text = text(30, kFontHeight, 2);
    // The row is as high as the two-line candidate: 5.0 highlights the whole row's height, 5.1
    // each candidate's own.
    const PanelGeometry g50 = layoutPanel(m, panel(), false, k50);
    const PanelGeometry g51 = layoutPanel(m, panel(), false, k51);
    EXPECT_EQ(g50.window, (Size{114, 64}));
    EXPECT_EQ(g51.window, (Size{114, 64}));
    EXPECT_EQ(g50.candidates[1].highlight, (Rect{66, 8, 105, 54}));
    EXPECT_EQ(g51.candidates[1].highlight, (Rect{66, 8, 105, 34}));
    // 5.1 centres the one-line label on the two-line text.
    EXPECT_EQ(g51.candidates[0].label, (Point{8, 20}));
    EXPECT_EQ(g50.candidates[0].label, (Point{8, 10}));
}

TEST(PanelLayoutTest, PageButtonAlignmentIn51) {
    PanelMeasures m = twoCandidates();
    m.preeditWidth = 50;
    m.prevButton = Size{10, 12};
    m.nextButton = Size{11, 13};
    const struct {
        PageButtonAlignment alignment;
        bool vertical;
        int prevY, nextY;
    } cases[] = {
        // The buttons' box: left of the text's right, from the content margin's top, as high
        // as the text (72).
        {PageButtonAlignment::Top, false, 3, 3},
        {PageButtonAlignment::Bottom, false, 63, 62},
        // Centred on the box, or on a candidate's click region (45 to 69 for the first
        // candidate here), the half pixel dropped.
        {PageButtonAlignment::Center, false, 33, 32},
        {PageButtonAlignment::FirstCandidate, false, 51, 50},
        {PageButtonAlignment::LastCandidate, false, 51, 50},
        {PageButtonAlignment::FirstCandidate, true, 51, 50},
        {PageButtonAlignment::LastCandidate, true, 87, 86},
    };
    for (const auto& c : cases) {
        InputPanelConfig p = panel();
        p.pageButtonAlignment = c.alignment;
        const PanelGeometry g = layoutPanel(m, p, c.vertical, k51);
        ASSERT_TRUE(g.prevButton);
        EXPECT_EQ(g.prevButton->y, c.prevY) << int(c.alignment) << " " << c.vertical;
        EXPECT_EQ(g.nextButton->y, c.nextY) << int(c.alignment) << " " << c.vertical;
        EXPECT_EQ(g.nextButton->x, g.prevButton->x + 10);
    }
    // 5.0 has no alignment: always at the bottom.
    InputPanelConfig top = panel();
    top.pageButtonAlignment = PageButtonAlignment::Top;
    EXPECT_EQ(layoutPanel(m, top, false, k50).prevButton, (Point{110, 63}));
}

}  // namespace
}  // namespace tandel::fcitx
