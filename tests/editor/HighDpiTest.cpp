// The editor on a screen whose pixels are finer than Qt's window units (the scaled run sets
// QT_SCALE_FACTOR=2): the window is laid out in units, which Qt scales once, and the engine draws
// the skin in the screen's own pixels, shown one to one. The same checks hold at ratio 1.
#include <QScreen>

#include "DefaultDpi.h"
#include "Dpi.h"
#include "EditorFixture.h"
#include "ScreenDpi.h"

namespace tandel {
namespace {

using testing::moveMouse;

class HighDpiTest : public testing::EditorFixture {
protected:
    void SetUp() override {
        ratio = UseScreenDpi(QGuiApplication::primaryScreen());
        EditorFixture::SetUp();
    }
    void TearDown() override {
        EditorFixture::TearDown();
        testing::useDefaultDpi();
    }
    double ratio = 1.0;
};

TEST_F(HighDpiTest, TheLayoutIsInWindowUnitsAndTheSkinInScreenPixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(window->PixelRatio(), ratio);
    EXPECT_EQ(CDPI::Instance().scale, std::lround(screen->logicalDotsPerInchX() * ratio) / 96.0);
    // The column keeps its 320 units; Qt makes them screen pixels.
    const int height = window->centralWidget()->height();
    EXPECT_EQ(window->Tabs()->geometry(), QRect(0, 0, 320, height));
    EXPECT_EQ(window->Preview()->x(), 320);
    EXPECT_GE(window->Renderer().Composition().width(), int(screen->size().width() * ratio));

    window->SetBackgroundIndex(3);
    window->RedrawPreview();
    const QImage shown = window->Preview()->grab().toImage();
    EXPECT_EQ(shown.devicePixelRatio(), ratio);
    EXPECT_EQ(shown.size(), window->Preview()->size() * ratio);
    EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 0, 0));
    // Every screen pixel of the status bar is the surface's own: drawn sharp, not scaled up.
    const Canvas& surface = window->Renderer().Composition();
    const StatusContext& status = window->Renderer().StatusBarContext();
    const PreviewRenderer& renderer = window->Renderer();
    const int left = renderer.Spacing(80), top = renderer.Spacing(20);
    ASSERT_GT(status.width, 0);
    int differing = 0;
    for (int y = top; y < top + status.height; ++y) {
        for (int x = left; x < left + status.width; ++x) {
            differing +=
                (shown.pixel(x, y) | 0xFF000000u) != (surface.pixels().argb(x, y) | 0xFF000000u);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(HighDpiTest, GuidesAndPagesWorkInScreenPixels) {
    window->Tabs()->setCurrentIndex(kTabHorizontal);
    moveMouse(window->Preview(), QPoint(30, 40));
    ASSERT_FALSE(pages[3]->tracks.empty());
    const auto& track = pages[3]->tracks.back();
    EXPECT_EQ(track.x, int(30 * ratio));
    EXPECT_EQ(track.y, int((40 - 400) * ratio));
    const QPoint inWindow = window->Preview()->mapTo(window->centralWidget(), QPoint(30, 40));
    EXPECT_EQ(track.point, QPoint(int(inWindow.x() * ratio), int(inWindow.y() * ratio)));
    // The page draws the edit area and its guides in those pixels too.
    window->EditAreaWidget()->grab();
    ASSERT_FALSE(pages[3]->editAreaDrawings.empty());
    EXPECT_EQ(pages[3]->editAreaDrawings.back().second,
              (QSizeF(window->EditAreaWidget()->size()) * ratio).toSize());
    EXPECT_EQ(window->PreviewOrigin(), QPoint(int(80 * ratio), int(100 * ratio)));
}

}  // namespace
}  // namespace tandel
