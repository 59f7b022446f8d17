/*
 * Checks the screen DPI singleton CDPI and the editor's CDPIEditor: the scale factors each DPI
 * gives, how records, rects and points are scaled and truncated, and what the enabled switches do.
 * The fixture points the screen source at a test DPI value, and at() writes that value and calls
 * Refresh, since factors only change on Refresh. Both objects are process-wide singletons, so
 * TearDown puts back 96, re-enables, refreshes and clears both sources before the next test runs.
 */
#include "Dpi.h"

#include <gtest/gtest.h>

#include "TestScreenDpi.h"

namespace tandel {
namespace {

class DpiTest : public ::testing::Test {
protected:
    void SetUp() override { SetScreenDpiSource(&testing::testScreenDpi); }
    // Every field a test changes lives on a singleton that outlives the test. The DPI and enabled
    // flag are set before Refresh so that it reads them, and the editor is refreshed only after
    // its source is cleared.
    void TearDown() override {
        testing::gTestScreenDpi = 96;
        CDPI::Instance().enabled = 1;
        CDPI::Instance().Refresh();
        SetScreenDpiSource(nullptr);
        SetEditorDpiSource(nullptr);
        CDPIEditor::Instance().Refresh();
    }
    // Writing the test DPI alone changes nothing; the factors come from Refresh, which reads the
    // source set in SetUp.
    CDPI& at(int dpi) {
        testing::gTestScreenDpi = dpi;
        CDPI::Instance().Refresh();
        return CDPI::Instance();
    }
};

TEST_F(DpiTest, FactorsAreExactQuotients) {
    struct Case {
        int dpi;
        double scale, half;
        bool high;
    };
    // Each scale is dpi / 96 and half is half of it: 120 / 96 = 1.25 and 0.625. These are exact
    // binary fractions, so exact double equality holds. Only 192 sets the high flag.
    const Case cases[] = {{96, 1.0, 0.5, false},
                          {120, 1.25, 0.625, false},
                          {144, 1.5, 0.75, false},
                          {192, 2.0, 1.0, true}};
    for (const Case& c : cases) {
        CDPI& dpi = at(c.dpi);
        EXPECT_EQ(dpi.scale, c.scale);
        EXPECT_EQ(dpi.halfScale, c.half);
        EXPECT_EQ(dpi.highDpi != 0, c.high);
    }
}

TEST_F(DpiTest, ScalesRecordsWithTruncation) {
    CDPI& dpi = at(144);
    // At 144 the scale is 1.5: the mode field 1 is left alone and each 5 becomes 7.5, kept as 7.
    StretchSpec stretch{1, 5, 5, 5, 5};
    dpi.ScaleStretchSpec(stretch, false);
    EXPECT_EQ(stretch.left, 7);  // 7.5 truncated
    EXPECT_EQ(stretch.mode, 1);
    EXPECT_EQ(dpi.Scaled(-16), -24);  // a font of size 16
    // The alignment 8 stays as it is. -3 * 1.5 = -4.5 gives -4, 5 gives 7, 6 gives 9 and 10 gives
    // 15.
    PlacementHead head{8, -3, 5, 6, 10};
    dpi.ScalePlacement(head, false);
    EXPECT_EQ(head.alignment, 8);
    EXPECT_EQ(head.x, -4);  // towards zero
    EXPECT_EQ(head.y, 7);
    EXPECT_EQ(head.width, 9);
    EXPECT_EQ(head.height, 15);
    std::int16_t point[2] = {3, -3};
    // 3 * 1.5 = 4.5 becomes 4, and -4.5 becomes -4, both truncated towards zero.
    dpi.ScalePoint(point, false);
    EXPECT_EQ(point[0], 4);
    EXPECT_EQ(point[1], -4);
}

TEST_F(DpiTest, HalfScaleAndSwitches) {
    CDPI& dpi = at(192);
    Rect r{1, 2, 3, 4};
    // At 192 the half factor is 1.0, so passing true leaves the rect as it was; false uses the
    // full factor 2.0 and doubles it.
    dpi.ScaleRect(r, true);
    EXPECT_EQ(r, (Rect{1, 2, 3, 4}));
    dpi.ScaleRect(r, false);
    EXPECT_EQ(r, (Rect{2, 4, 6, 8}));

    // With enabled cleared, both refresh calls return 0 and scaling leaves values untouched.
    dpi.enabled = 0;
    EXPECT_EQ(dpi.Refresh(), 0);
    Rect unchanged{1, 2, 3, 4};
    dpi.ScaleRect(unchanged, false);
    EXPECT_EQ(unchanged, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(dpi.RefreshFromAlternative(), 0);

    // The comma operator re-enables the singleton before at(96) refreshes it. Scale 1.0 keeps the
    // rect.
    CDPI& normal = (dpi.enabled = 1, at(96));
    Rect same{5, 6, 7, 8};
    normal.ScaleRect(same, false);
    EXPECT_EQ(same, (Rect{5, 6, 7, 8}));

    // The editor's window units follow their own source, not the screen's real pixels: a
    // toolkit that scales windows itself would otherwise see them scaled twice.
    testing::gTestScreenDpi = 120;
    // TearDown left no editor source, so a screen of 120 does not reach the editor and 10 stays
    // 10. Once the editor reads the test source, 10 * 1.25 = 12.5 becomes 12.
    CDPIEditor::Instance().Refresh();
    EXPECT_EQ(CDPIEditor::Instance().ScaleValue(10), 10);
    SetEditorDpiSource(&testing::testScreenDpi);
    CDPIEditor::Instance().Refresh();
    EXPECT_EQ(CDPIEditor::Instance().ScaleValue(10), 12);
    // Clearing enabled takes effect without a Refresh.
    CDPIEditor::Instance().enabled = 0;
    EXPECT_EQ(CDPIEditor::Instance().ScaleValue(10), 10);
    CDPIEditor::Instance().enabled = 1;
}

}  // namespace
}  // namespace tandel
