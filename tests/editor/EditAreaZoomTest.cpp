// The edit area's zoom: the levels of each tab and the View menu's items at the ends, the size
// the scroll bars cover and the scroll that keeps a point under the pointer, and on the window:
// Ctrl + wheel about the pointer, scroll bars over a magnified picture, New back to 100 %.
#include <QAccessible>
#include <QAction>
#include <QMenuBar>
#include <QScrollBar>
#include <QWheelEvent>

#include "Dpi.h"
#include "EditAreaZoom.h"
#include "PreviewWidgets.h"
#include "WindowTabFixture.h"

namespace tandel {
namespace {

TEST(EditAreaZoomLevels, EachTabStepsItsOwnLevelAndTheItemsStopAtTheEnds) {
    EditAreaZoom zoom;
    struct Step {
        int tab;
        int direction;  // 1 in, -1 out, 0 actual size
        bool changed;
        int percent;
        bool in, out, actual;  // the items enabled afterwards
    };
    const Step steps[] = {
        {kTabStatus, -1, false, 100, true, false, false},
        {kTabStatus, 1, true, 200, true, true, true},
        {kTabStatus, 1, true, 300, true, true, true},
        {kTabStatus, 1, true, 400, true, true, true},
        {kTabStatus, 1, true, 600, true, true, true},
        {kTabStatus, 1, true, 800, false, true, true},
        {kTabStatus, 1, false, 800, false, true, true},
        {kTabHorizontal, 1, true, 200, true, true, true},  // its own level, from 100 %
        {kTabVertical, -1, false, 100, true, false, false},
        {kTabStatus, -1, true, 600, true, true, true},  // the status tab kept its level
        {kTabHorizontal, 0, true, 100, true, false, false},
        {kTabInfo, 1, false, 100, false, false, false},  // no edit area, no zoom
        {kTabCheck, 0, false, 100, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "tab " << step.tab << " by " << step.direction);
        zoom.SetTab(step.tab);
        const bool changed = step.direction == 0 ? zoom.Reset() : zoom.Step(step.direction);
        EXPECT_EQ(changed, step.changed);
        EXPECT_EQ(zoom.Percent(), step.percent);
        EXPECT_EQ(zoom.ZoomInAction()->isEnabled(), step.in);
        EXPECT_EQ(zoom.ZoomOutAction()->isEnabled(), step.out);
        EXPECT_EQ(zoom.ActualSizeAction()->isEnabled(), step.actual);
    }
    zoom.ResetAll();
    for (int tab : {kTabStatus, kTabHorizontal, kTabVertical}) {
        zoom.SetTab(tab);
        EXPECT_EQ(zoom.Percent(), 100) << tab;
    }
}

TEST(EditAreaZoomLevels, TheContentCoversTheMagnifiedPictureWithItsMargin) {
    const struct {
        QSize view, picture;
        bool zoomed;
        QSize content;
    } cases[] = {
        {{600, 300}, {800, 900}, false, {600, 300}},   // at 100 % the view is the content
        {{600, 300}, {144, 252}, true, {600, 300}},    // fits with its margin
        {{600, 300}, {288, 504}, true, {600, 536}},    // taller
        {{600, 300}, {6400, 4800}, true, {6432, 4832}},
        {{600, 300}, {}, true, {600, 300}},  // nothing shown
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditAreaContentSize(c.view, c.picture, 16, c.zoomed), c.content)
            << c.picture.width() << " x " << c.picture.height();
    }
}

TEST(EditAreaZoomLevels, AnchoredScrollKeepsTheSkinPointUnderTheAnchor) {
    const struct {
        int anchor, scroll, content, picture, newContent, newPicture;
        int newScroll;
    } cases[] = {
        // 100 % to 200 %, view and content 300, picture 100 centred at 100: the point under
        // 150 is half-way along it; at 200 % the picture (200) is centred in 300 at 50.
        {150, 0, 300, 100, 300, 200, 0},
        // The same point under 125 (a quarter along): 50 + 50 - 125 = -25 (the bar clamps it).
        {125, 0, 300, 100, 300, 200, -25},
        // 400 % to 800 % with scrolling: picture 400 at 16 in 432, pointer at 100, scrolled 50:
        // 134 / 400 along; picture 800 at 16 in 832: 16 + 268 - 100 = 184.
        {100, 50, 432, 400, 832, 800, 184},
        // Back out: 184 + 100 - 16 = 268 of 800 is 134 of 400: 16 + 134 - 100 = 50.
        {100, 184, 832, 800, 432, 400, 50},
        {100, 7, 300, 0, 300, 0, 7},  // nothing shown: the scroll stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnchoredScroll(c.anchor, c.scroll, c.content, c.picture, c.newContent,
                                 c.newPicture),
                  c.newScroll)
            << c.anchor << " " << c.scroll;
    }
}

class EditAreaZoomTest : public testing::WindowTabFixture {
protected:
    EditArea* area() const { return dynamic_cast<EditArea*>(window->EditAreaWidget()); }
    void ctrlWheel(QPoint at, int delta) {
        QWheelEvent wheel(QPointF(at), QPointF(area()->mapToGlobal(at)), {}, QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area(), &wheel);
        QApplication::processEvents();
    }
};

TEST_F(EditAreaZoomTest, CtrlWheelZoomsAboutThePointerAndTheBarsCoverTheMagnifiedPicture) {
    ASSERT_NE(area(), nullptr);
    EXPECT_FALSE(area()->VerticalBar()->isVisible());
    // The new skin's background is 36 x 63: at 800 % it is taller than the edit area.
    const double factor = CDPI::Instance().Factor(false);
    const double ratio = window->PixelRatio();
    const QPoint pointer(area()->width() / 2, area()->height() / 2 + 20);
    // The skin pixel row under the pointer: the picture is centred in the content.
    const int height = int(area()->height() * ratio);
    auto skinRow = [&](double pixels, int scroll, int content) {
        const int top = (content - int(63 * pixels)) / 2;
        return (pointer.y() * ratio + scroll - top) / pixels;
    };
    // Up to 400 % the picture fits and stays centred; from there on the skin pixel under the
    // pointer stays under it.
    for (int step = 0; step < 3; ++step) {
        ctrlWheel(pointer, 120);
    }
    EXPECT_EQ(window->Zoom().Percent(), 400);
    EXPECT_FALSE(area()->VerticalBar()->isVisible());
    const double before = skinRow(factor * 4, 0, height);
    ctrlWheel(pointer, 120);
    ctrlWheel(pointer, 120);
    EXPECT_EQ(window->Zoom().Percent(), 800);
    EXPECT_FALSE(window->Zoom().ZoomInAction()->isEnabled());
    QScrollBar* bar = area()->VerticalBar();
    ASSERT_TRUE(bar->isVisible());
    const int pixels = int(63 * factor * 8);
    const int margin = int(16 * ratio);
    EXPECT_EQ(bar->maximum() + bar->pageStep(), pixels + 2 * margin);
    const double after = skinRow(factor * 8, bar->value(), pixels + 2 * margin);
    EXPECT_NEAR(after, before, 1.0);
    // Wheeling away from the author zooms out again; the bar goes with the need.
    for (int step = 0; step < 5; ++step) {
        ctrlWheel(pointer, -120);
    }
    EXPECT_EQ(window->Zoom().Percent(), 100);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(EditAreaZoomTest, EachWindowTabKeepsItsLevelAndNewResetsThem) {
    window->Zoom().ZoomInAction()->trigger();
    EXPECT_EQ(window->Zoom().Percent(), 200);
    EXPECT_EQ(window->EditZoom(), 2.0);
    showTab(kTabVertical);
    EXPECT_EQ(window->Zoom().Percent(), 100);
    showTab(kTabInfo);
    EXPECT_FALSE(window->Zoom().ZoomInAction()->isEnabled());
    showTab(kTabHorizontal);
    EXPECT_EQ(window->Zoom().Percent(), 200);
    services.promptAnswers = {kSavePromptNo};
    window->OnNew();
    EXPECT_EQ(window->Zoom().Percent(), 100);
    EXPECT_FALSE(window->Zoom().ZoomOutAction()->isEnabled());
}

TEST_F(EditAreaZoomTest, TheViewItemsAndTheEditAreaHaveAccessibleNames) {
    EXPECT_EQ(window->EditAreaWidget()->accessibleName(), QStringLiteral("编辑区"));
    QMenu* view = nullptr;
    for (QAction* menu : window->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("视图(&V)")) {
            view = menu->menu();
        }
    }
    ASSERT_NE(view, nullptr);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i) {
        names << menu->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("放大 (Ctrl++)"), QStringLiteral("缩小 (Ctrl+-)"),
                                  QStringLiteral("实际大小 (Ctrl+0)")}));
}

}  // namespace
}  // namespace tandel
