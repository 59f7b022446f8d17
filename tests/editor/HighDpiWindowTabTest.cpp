// The window tab's guides on a screen whose pixels are finer than Qt's window units (the scaled
// run sets QT_SCALE_FACTOR=2): the edit area shows the background as large as the engine draws
// it there, and a guide dragged follows the pointer. The same checks hold at ratio 1.
#include <QScreen>
#include <cmath>

#include "Dpi.h"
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
        SetScreenDpiSource(nullptr);
        SetEditorDpiSource(nullptr);
        CDPI::Instance().Refresh();
        CDPIEditor::Instance().Refresh();
    }
    double ratio = 1.0;
};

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
