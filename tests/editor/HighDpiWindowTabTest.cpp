// The window tab's guides on a screen whose pixels are finer than Qt's window units (the scaled
// run sets QT_SCALE_FACTOR=2): the edit area shows the background as large as the engine draws
// it there, and a guide dragged follows the pointer. The same checks hold at ratio 1, and with
// the edit area magnified.
#include <QAction>
#include <QScreen>
#include <cmath>

#include "DefaultDpi.h"
#include "Dpi.h"
#include "EditAreaZoom.h"
#include "EditorFixture.h"
#include "ScreenDpi.h"
#include "WindowTabFixture.h"

namespace tandel {
namespace {

class HighDpiWindowTabTest : public testing::WindowTabFixture {
protected:
    void SetUp() override {
        ratio = UseScreenDpi(QGuiApplication::primaryScreen());
        WindowTabFixture::SetUp();
    }
    void TearDown() override {
        WindowTabFixture::TearDown();
        testing::useDefaultDpi();
    }
    // The level of the horizontal window's edit area, stepped there with the View menu.
    void zoomTo(int percent) {
        window->Zoom().ActualSizeAction()->trigger();
        while (window->Zoom().Percent() < percent && window->Zoom().ZoomInAction()->isEnabled()) {
            window->Zoom().ZoomInAction()->trigger();
        }
        ASSERT_EQ(window->Zoom().Percent(), percent);
        QApplication::processEvents();
    }
    // Where the new skin's 36 x 63 background shows in the edit area, in screen pixels, at the
    // current level (it fits the area up to 400 %), and its pixels per skin pixel.
    struct Shown {
        QRect picture;
        double pixels;
    };
    Shown shown(QSize area) const {
        const double pixels = CDPI::Instance().Factor(false) * window->Zoom().Factor();
        const QSize size(int(36 * pixels), int(63 * pixels));
        return {
            QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                  size),
            pixels};
    }
    double ratio = 1.0;
};

constexpr QRgb kGreenPixel = qRgb(0, 255, 0);
constexpr QRgb kRedPixel = qRgb(255, 0, 0);

TEST_F(HighDpiWindowTabTest, TheMagnifiedGuidesLieOnTheirPixelsOneScreenPixelWide) {
    const StretchSpec& stretch = document.comboH.header.stretch;
    for (int percent : {100, 200, 400}) {
        SCOPED_TRACE(percent);
        zoomTo(percent);
        const QImage image = window->EditAreaWidget()->grab().toImage();
        const auto [picture, pixels] = shown(image.size());
        const int left = picture.left() + int(stretch.left * pixels);
        const int right = picture.left() + picture.width() - int(stretch.right * pixels);
        const int top = picture.top() + int(stretch.top * pixels);
        const int bottom = picture.top() + picture.height() - int(stretch.bottom * pixels);
        for (int x : {left, right}) {
            EXPECT_EQ(image.pixel(x, 1), kGreenPixel) << x;
            EXPECT_NE(image.pixel(x - 1, 1), kGreenPixel) << x;
            EXPECT_NE(image.pixel(x + 1, 1), kGreenPixel) << x;
        }
        for (int y : {top, bottom}) {
            EXPECT_EQ(image.pixel(1, y), kRedPixel) << y;
            EXPECT_NE(image.pixel(1, y - 1), kRedPixel) << y;
            EXPECT_NE(image.pixel(1, y + 1), kRedPixel) << y;
        }
        // Magnified, the screen pixels of one skin pixel are alike (a sharp square); from 400 %
        // a grid line runs along the skin pixel's left edge.
        if (percent > 100) {
            const int row = picture.top() + int(30.5 * pixels);
            const int edge = picture.left() + int(10 * pixels);
            EXPECT_EQ(image.pixel(edge + 1, row), image.pixel(edge + int(pixels) - 1, row));
            EXPECT_EQ(image.pixel(edge, row) != image.pixel(edge + 1, row), percent >= 400)
                << std::hex << image.pixel(edge, row) << " " << image.pixel(edge + 1, row);
        }
    }
}

TEST_F(HighDpiWindowTabTest, AMagnifiedDragMovesByWholeSkinPixels) {
    const struct {
        int percent;
        int move;       // window units, one at a time
        int stretched;  // skin pixels the left band grows by, with ratio = DPI factor
    } cases[] = {
        {100, 8, 8},
        {400, 3, 0},  // three quarters of a skin pixel: nothing
        {400, 8, 2},
        {400, -8, -2},
    };
    QWidget* area = window->EditAreaWidget();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.percent << " % by " << c.move);
        zoomTo(c.percent);
        document.comboH.header.stretch.left = 10;
        window->RedrawPreview();
        const QImage image = area->grab().toImage();
        const auto [picture, pixels] = shown(image.size());
        const int guide = picture.left() + int(10 * pixels);
        ASSERT_EQ(image.pixel(guide, 1), kGreenPixel);
        const QPoint from(int(std::lround(guide / ratio)), int(picture.center().y() / ratio));
        drag(area, from, QPoint(c.move, 0), 1);
        EXPECT_EQ(document.comboH.header.stretch.left, 10 + c.stretched);
        // The guide is drawn on the skin pixel it moved to.
        const QImage after = area->grab().toImage();
        EXPECT_EQ(after.pixel(guide + int(c.stretched * pixels), 1), kGreenPixel);
    }
}

TEST_F(HighDpiWindowTabTest, AStretchGuideFollowsThePointer) {
    const double factor = CDPI::Instance().Factor(false);
    QWidget* area = window->EditAreaWidget();
    const QImage shown = area->grab().toImage();
    ASSERT_EQ(shown.devicePixelRatio(), ratio);
    // The new skin's 36 x 63 background at the engine's size, centred; its left band 4.
    const int pictureWidth = int(36 * factor);
    const int left = (shown.width() - pictureWidth) / 2;
    const int guide = left + int(4 * factor);
    EXPECT_EQ(shown.pixel(guide, 1), qRgb(0, 255, 0));
    EXPECT_NE(shown.pixel(guide - int(2 * ratio), 1), qRgb(0, 255, 0));

    const QPoint from(int(std::lround(guide / ratio)), area->height() / 2);
    testing::moveMouse(area, from);
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        testing::moveMouse(area, from + QPoint(step, 0), Qt::LeftButton);
    }
    QTest::mouseRelease(area, Qt::LeftButton, {}, from + QPoint(10, 0));
    // Ten units of the window are 10 x ratio screen pixels, which the skin counts in 96-DPI
    // units.
    EXPECT_EQ(document.comboH.header.stretch.left, 4 + int(std::lround(10 * ratio / factor)));
}

}  // namespace
}  // namespace tandel
