// The main window: its parts, tabs, background selector, scroll bars, keys and preview.
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include "CheckWizard.h"
#include "EditorFixture.h"
#include "PreviewScrolling.h"
#include "Scenarios.h"

namespace tandel {
namespace {

using testing::EditorFixture;
using testing::moveMouse;

class MainWindowTest : public EditorFixture {};

TEST_F(MainWindowTest, TitleTabsAndMenus) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("澜石输入法 皮肤编辑器"));
    const QStringList captions = {QStringLiteral("信息"),     QStringLiteral("字体"),
                                  QStringLiteral("状态栏"),   QStringLiteral("横排窗口"),
                                  QStringLiteral("竖排窗口"), QStringLiteral("检错")};
    ASSERT_EQ(window->Tabs()->count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(window->Tabs()->tabText(i), captions[i]);
    }
    QStringList items;
    for (QAction* menu : window->menuBar()->actions()) {
        items << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            items << item->text();
            // The text names the shortcut; the menu must not show it a second time.
            EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
        }
    }
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("文件(&F)"),      QStringLiteral("新建 (Ctrl+N)"),
                           QStringLiteral("打开 (Ctrl+O)"), QStringLiteral("最近打开"),
                           QStringLiteral("保存 (Ctrl+S)"), QStringLiteral("另存为"),
                           QStringLiteral("保存并安装"),    QStringLiteral("从 Fcitx5 主题导入…"),
                           QStringLiteral("导出为 Fcitx5 主题…"),
                           QStringLiteral("应用到 Fcitx5"), QStringLiteral("保存时应用到 Fcitx5"),
                           QStringLiteral("导出 Fcitx5 主题包…"),
                           QStringLiteral("退出"),          QStringLiteral("编辑(&E)"),
                           QStringLiteral("撤销 (Ctrl+Z)"), QStringLiteral("重做 (Ctrl+Y)"),
                           QStringLiteral("视图(&V)"),      QStringLiteral("放大 (Ctrl++)"),
                           QStringLiteral("缩小 (Ctrl+-)"), QStringLiteral("实际大小 (Ctrl+0)"),
                           QStringLiteral("帮助(&H)"),      QStringLiteral("关于"),
                           QStringLiteral("使用帮助")}));
    QList<QKeySequence> shortcuts;
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        shortcuts << shortcut->key();
    }
    EXPECT_EQ(
        shortcuts,
        (QList<QKeySequence>{
            QKeySequence(QStringLiteral("Ctrl+N")), QKeySequence(QStringLiteral("Ctrl+O")),
            QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("Ctrl+Z")),
            QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
            QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+=")),
            QKeySequence(QStringLiteral("Ctrl+-")), QKeySequence(QStringLiteral("Ctrl+0")),
            QKeySequence(QStringLiteral("F1"))}));
    // Only the information page was shown at start.
    EXPECT_EQ(pages[0]->shown, 1);
    EXPECT_EQ(pages[1]->shown, 0);
}

TEST_F(MainWindowTest, LayoutFollowsTheTab) {
    const int width = window->centralWidget()->width(), height = window->centralWidget()->height();
    EXPECT_EQ(window->Tabs()->geometry(), QRect(0, 0, 320, height));
    EXPECT_EQ(window->Selector()->geometry(), QRect(width - 80, height - 80, 60, 60));
    EXPECT_TRUE(window->Preview()->isVisible());
    EXPECT_FALSE(window->EditAreaWidget()->isVisible());
    window->Tabs()->setCurrentIndex(kTabStatus);
    EXPECT_FALSE(window->Preview()->isVisible());
    EXPECT_EQ(window->EditAreaWidget()->geometry(), QRect(320, 0, width - 320, height));
    window->Tabs()->setCurrentIndex(kTabHorizontal);  // the edit area below the preview
    EXPECT_EQ(window->Preview()->geometry(), QRect(320, 0, width - 320, 400));
    EXPECT_EQ(window->EditAreaWidget()->geometry(), QRect(320, 400, width - 320, height - 400));
    EXPECT_FALSE(window->VerticalBar()->isVisible());
    EXPECT_FALSE(window->HorizontalBar()->isVisible());
}

TEST_F(MainWindowTest, TabChangesRefreshEveryPageButTheFirst) {
    window->Tabs()->setCurrentIndex(kTabFont);
    EXPECT_EQ(pages[0]->hidden, 1);
    EXPECT_EQ(pages[1]->refreshed, 1);
    EXPECT_EQ(pages[1]->shown, 1);
    window->Tabs()->setCurrentIndex(kTabInfo);
    EXPECT_EQ(pages[0]->refreshed, 0);
    EXPECT_EQ(pages[0]->shown, 2);
    window->Tabs()->setCurrentIndex(kTabFont);
    EXPECT_EQ(pages[1]->refreshed, 2);
}

TEST_F(MainWindowTest, LeavingTheCheckTabRestoresTheOrdinaryScene) {
    window->Tabs()->setCurrentIndex(kTabCheck);
    EXPECT_TRUE(window->CyclingBackground());
    window->OnCycleTimer();
    window->OnCycleTimer();
    EXPECT_EQ(window->BackgroundIndex(), 2);  // white, green, black
    window->CheckPage()->OnNext();
    window->CheckPage()->OnNext();
    window->CheckPage()->OnNext();  // three candidates
    EXPECT_EQ(window->Renderer().WindowContext(0).scheme, &INPUT_INFO3());
    window->Tabs()->setCurrentIndex(kTabFont);
    EXPECT_FALSE(window->CyclingBackground());
    EXPECT_EQ(window->BackgroundIndex(), 0);
    EXPECT_EQ(window->Renderer().WindowContext(0).scheme, &INPUT_INFO());
    EXPECT_EQ(window->CheckPage()->CurrentScene(), 3);  // the wizard keeps its place
    // Between two other tabs the background goes back to white too.
    window->SetBackgroundIndex(3);
    window->Tabs()->setCurrentIndex(kTabStatus);
    EXPECT_EQ(window->BackgroundIndex(), 0);
}

TEST_F(MainWindowTest, SelectorQuadrantsAndCentreLines) {
    const QPoint corner = window->Selector()->geometry().topLeft();
    struct Case {
        QPoint at;
        int index;  // -1: unchanged
    };
    const Case cases[] = {{{5, 5}, 1},   {{50, 5}, 0},  {{5, 50}, 3},
                          {{50, 50}, 2}, {{30, 5}, -1}, {{5, 30}, -1}};
    for (const Case& c : cases) {
        window->SetBackgroundIndex(2);
        window->OnLeftButtonDown(corner + c.at);
        window->OnLeftButtonUp(corner + c.at);
        EXPECT_EQ(window->BackgroundIndex(), c.index < 0 ? 2 : c.index)
            << c.at.x() << "," << c.at.y();
    }
    window->SetBackgroundIndex(2);
    window->OnLeftButtonDown(corner - QPoint(5, 5));  // outside
    EXPECT_EQ(window->BackgroundIndex(), 2);
}

TEST_F(MainWindowTest, ClicksOnTheSelectorPickTheBackground) {
    QTest::mouseClick(window->Selector(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window->BackgroundIndex(), 1);
    QTest::mouseClick(window->Selector(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(window->BackgroundIndex(), 2);
}

// A mouse move as the platform delivers it (the offscreen platform sends none by itself).
TEST_F(MainWindowTest, MouseMovesGoToThePageOfTheTabWithGuides) {
    QWidget* preview = window->Preview();
    moveMouse(preview, QPoint(30, 40));
    EXPECT_TRUE(pages[3]->tracks.empty());  // the information tab has no guides
    window->Tabs()->setCurrentIndex(kTabHorizontal);
    moveMouse(preview, QPoint(30, 40));
    ASSERT_FALSE(pages[3]->tracks.empty());
    const auto& track = pages[3]->tracks.back();
    EXPECT_EQ(track.point, preview->mapTo(window->centralWidget(), QPoint(30, 40)));
    EXPECT_EQ(track.x, 30);
    EXPECT_EQ(track.y, 40 - 400);  // y counts from the top of the edit area below the preview
    EXPECT_FALSE(track.dragging);
    moveMouse(window->EditAreaWidget(), QPoint(10, 5));
    EXPECT_EQ(pages[3]->tracks.back().y, 5);

    // A drag on a guide reloads the windows at release; a drag on nothing does not.
    const int before = window->Renderer().WindowContext(0).width;
    pages[3]->guideUnderMouse = true;
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(30, 40));
    document.comboH.candText.marginLeft += 40;  // what the page's drag would write
    window->SetSkinChanged(true);
    moveMouse(preview, QPoint(70, 40), Qt::LeftButton);
    EXPECT_TRUE(pages[3]->tracks.back().dragging);
    EXPECT_EQ(window->Renderer().WindowContext(0).width, before);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(70, 40));
    EXPECT_EQ(window->Renderer().WindowContext(0).width, before + 40);

    pages[3]->guideUnderMouse = false;
    document.comboH.candText.marginLeft += 40;
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(window->Renderer().WindowContext(0).width, before + 40);
}

// A bar of positions 0 to 100 with a page: the thumb covers the visible share of the track, and
// the last position shows the bottom of the content, with at most a hundredth of it beyond.
TEST(PreviewScrolling, TheLastPositionShowsTheBottomOfTheContent) {
    struct Case {
        int view, content;
    };
    const Case cases[] = {{400, 401}, {400, 800}, {400, 1184}, {300, 2000},
                          {700, 709}, {17, 5000}, {1, 100000}, {599, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.view << " of " << c.content);
        const ScrollAxis axis = ScrollAxisFor(c.content, c.view);
        ASSERT_TRUE(axis.needed);
        EXPECT_EQ(axis.page, c.view * 100 / c.content);
        const double thumb = double(axis.page) / (axis.lastPosition + axis.page);
        // The page's dropped fraction and the bar's extra position cost at most two hundredths.
        EXPECT_NEAR(thumb, double(c.view) / c.content, 2.0 / 101);
        const int bottom = ScrollOffsetAt(axis.lastPosition, c.content);
        EXPECT_GE(bottom + c.view, c.content);
        EXPECT_LE(bottom + c.view, c.content + c.content / 50 + 1);
        EXPECT_EQ(ScrollOffsetAt(0, c.content), 0);
    }
    // Content as tall as the view, or shorter, needs no bar.
    EXPECT_FALSE(ScrollAxisFor(400, 400).needed);
    EXPECT_FALSE(ScrollAxisFor(0, 400).needed);
}

TEST_F(MainWindowTest, AClickOnTheSelectorEndsItsPress) {
    QTest::mouseClick(window->Selector(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->BackgroundIndex(), 1);
    // A press left open would freeze the animations and make plain moves drag guides.
    EXPECT_FALSE(window->ButtonDown());
    window->Tabs()->setCurrentIndex(kTabHorizontal);
    moveMouse(window->Preview(), QPoint(30, 40));
    EXPECT_FALSE(pages[3]->tracks.back().dragging);
}

TEST_F(MainWindowTest, TheWindowPagesDrawOverThePreviewAndIntoTheEditArea) {
    window->Preview()->grab();
    EXPECT_TRUE(pages[3]->previewDrawings.empty());  // not their tab
    window->Tabs()->setCurrentIndex(kTabHorizontal);
    window->Preview()->grab();
    window->EditAreaWidget()->grab();
    ASSERT_FALSE(pages[3]->previewDrawings.empty());
    ASSERT_FALSE(pages[3]->editAreaDrawings.empty());
    EXPECT_EQ(pages[3]->editAreaDrawings.back().second, window->EditAreaWidget()->size());
    EXPECT_TRUE(pages[4]->previewDrawings.empty());
    EXPECT_EQ(window->PreviewOrigin(), QPoint(80, 100));
    // The status tab gives its page the edit area alone.
    window->Tabs()->setCurrentIndex(kTabStatus);
    window->EditAreaWidget()->grab();
    ASSERT_FALSE(pages[2]->editAreaDrawings.empty());
    EXPECT_EQ(pages[2]->editAreaDrawings.back().second, window->EditAreaWidget()->size());
}

TEST_F(MainWindowTest, TheWindowPagesSetTheEditAreaAndTheLayoutTheyPreview) {
    window->Tabs()->setCurrentIndex(kTabHorizontal);
    const int height = window->centralWidget()->height();
    EXPECT_TRUE(window->EditAreaShown());
    EXPECT_EQ(window->Preview()->height(), 400);
    window->SetEditAreaFlag(3, false);
    EXPECT_FALSE(window->EditAreaShown());
    EXPECT_EQ(window->Preview()->height(), height);
    EXPECT_TRUE(window->EditAreaFlag(4));  // the other tab's flag stays

    // An edit of the split layout, made as a page makes it while the combined one showed: the
    // split layout shows it as soon as it is chosen, and so does every tab that shows it.
    const int splitWidth = window->Renderer().WindowContext(kHorizontalSplit).width;
    document.splitH.candText.marginLeft += 40;
    window->SetSkinChanged(true);
    window->RebuildSkins(false);
    window->SetSplitFlag(3, true);
    EXPECT_TRUE(window->SplitFlag(3));
    EXPECT_EQ(window->Renderer().WindowContext(kHorizontalSplit).width, splitWidth + 40);
    const Rect whole = window->WindowRect();
    EXPECT_EQ(whole.right - whole.left, splitWidth + 40);
    EXPECT_FALSE(window->InnerRect().isEmpty());

    window->SetSplitFlag(3, false);
    document.splitH.candText.marginLeft += 10;
    window->SetSkinChanged(true);
    window->RebuildSkins(false);
    window->Tabs()->setCurrentIndex(kTabInfo);
    EXPECT_EQ(window->Renderer().WindowContext(kHorizontalSplit).width, splitWidth + 50);
}

TEST_F(MainWindowTest, ScrollBarsForContentTallerThanThePreview) {
    window->resize(900, 400);
    QApplication::processEvents();
    window->RedrawPreview();
    const int viewHeight = window->Preview()->height();
    const int content = window->Content().cy;
    ASSERT_GT(content, viewHeight);
    QScrollBar* bar = window->VerticalBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pageStep(), viewHeight * 100 / content);
    EXPECT_NEAR(double(bar->pageStep()) / (bar->maximum() + bar->pageStep()),
                double(viewHeight) / content, 2.0 / 101);
    EXPECT_EQ(window->ScrollOffset().y(), 0);
    window->OnScroll(true, CAtelierDlg::kBottom, 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The last window, the vertical split one, is in view at the end.
    const LayoutContext& last = window->Renderer().WindowContext(kVerticalSplit);
    const int lastBottom = content - 20;
    EXPECT_LE(lastBottom - last.height, window->ScrollOffset().y() + viewHeight);
    EXPECT_GE(window->ScrollOffset().y() + viewHeight, lastBottom);
    const QImage shown = window->Preview()->grab().toImage();
    const int rowOfLast = lastBottom - last.height / 2 - window->ScrollOffset().y();
    bool painted = false;
    for (int x = 80; x < 80 + last.width && !painted; ++x) {
        painted = shown.pixel(x, rowOfLast) != qRgb(255, 255, 255);
    }
    EXPECT_TRUE(painted);

    window->OnScroll(true, CAtelierDlg::kTop, 0);
    window->OnScroll(true, CAtelierDlg::kThumbTrack, 20);
    window->OnScroll(true, CAtelierDlg::kPageUp, 0);
    EXPECT_EQ(bar->value(), 0);
    window->OnWheel(-120);
    EXPECT_EQ(bar->value(), 5);
    window->OnWheel(120);
    window->OnWheel(120);
    EXPECT_EQ(bar->value(), 0);
    window->OnScroll(true, CAtelierDlg::kLineDown, 0);
    window->OnScroll(true, CAtelierDlg::kPageDown, 0);
    EXPECT_EQ(bar->value(), std::min(25, bar->maximum()));
    // Wheeling over the bar itself moves 5 as well.
    QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int before = bar->value();
    QApplication::sendEvent(bar, &wheel);
    EXPECT_EQ(bar->value(), std::min(before + 5, bar->maximum()));
    window->OnScroll(true, CAtelierDlg::kTop, 0);
    EXPECT_EQ(window->ScrollOffset().y(), 0);
    // The window tabs show no bars.
    window->Tabs()->setCurrentIndex(kTabHorizontal);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(window->ScrollOffset(), QPoint(0, 0));
}

TEST_F(MainWindowTest, BothBarsMeetAtTheCornerWithoutOverlapping) {
    window->Tabs()->setCurrentIndex(kTabCheck);
    window->setMinimumSize(0, 0);
    window->resize(640, 300);
    QApplication::processEvents();
    window->CheckPage()->OnNext();
    window->CheckPage()->OnNext();  // the long input: wider and taller than the preview
    ASSERT_TRUE(window->HorizontalBar()->isVisible());
    ASSERT_TRUE(window->VerticalBar()->isVisible());
    const QRect vertical = window->VerticalBar()->geometry();
    const QRect horizontal = window->HorizontalBar()->geometry();
    EXPECT_FALSE(vertical.intersects(horizontal));
    EXPECT_FALSE(vertical.intersects(window->Preview()->geometry()));
    EXPECT_FALSE(horizontal.intersects(window->Preview()->geometry()));
    EXPECT_EQ(vertical.bottom() + 1, horizontal.top());
    EXPECT_EQ(horizontal.right() + 1, vertical.left());
    // At the right end the right edge of the widest window, 80 pixels in, is in view.
    window->OnScroll(false, CAtelierDlg::kBottom, 0);
    EXPECT_GE(window->ScrollOffset().x() + window->Preview()->width(), 80 + window->Content().cx);
}

TEST_F(MainWindowTest, ThePreviewTakesBackTheRoomOfABarThatWentAway) {
    window->Tabs()->setCurrentIndex(kTabCheck);
    const int fullHeight = window->Preview()->height();
    window->CheckPage()->OnNext();
    window->CheckPage()->OnNext();  // the long input: wider than the preview
    ASSERT_TRUE(window->HorizontalBar()->isVisible());
    EXPECT_LT(window->Preview()->height(), fullHeight);
    window->CheckPage()->OnNext();  // three candidates: narrow again
    EXPECT_FALSE(window->HorizontalBar()->isVisible());
    EXPECT_EQ(window->Preview()->height(), fullHeight);
}

TEST_F(MainWindowTest, EnterAndEscapeCloseNothingAndShortcutsWorkInEditBoxes) {
    auto* edit = new QLineEdit(pages[1]);
    window->Tabs()->setCurrentIndex(kTabFont);
    edit->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(services.prompts, 0);
    services.saveAnswers = {path("keys.tdskn")};
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(services.saveTitles, QStringList{QStringLiteral("保存")});
    EXPECT_TRUE(SkinDocument::checkFile(folder / "keys.tdskn"));
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(services.webPages.size(), 1);
    EXPECT_TRUE(services.webPages.front().endsWith(QStringLiteral("skinhelp.html")));
}

TEST_F(MainWindowTest, ThePreviewShowsTheCompositionFromTheScrollOffset) {
    window->SetBackgroundIndex(3);
    window->RedrawPreview();
    const QImage shown = window->Preview()->grab().toImage();
    const Canvas& surface = window->Renderer().Composition();
    const StatusContext& status = window->Renderer().StatusBarContext();
    // The status bar at (80, 20) over red; red where nothing is drawn.
    EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 0, 0));
    const int x = 80 + status.width / 2, y = 20 + status.height / 2;
    EXPECT_EQ(shown.pixel(x, y) | 0xFF000000u, surface.pixels().argb(x, y) | 0xFF000000u);
    EXPECT_NE(shown.pixel(x, y), qRgb(255, 0, 0));
}

// Processes events until the condition holds, for at most five seconds.
template <typename Condition>
bool eventually(Condition condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

TEST_F(MainWindowTest, WakingUpRestoresTheWindowAndOpensItsFileOnlyAfterTheModalBox) {
    const QString opened = skinFile("opened.tdskn");
    window->OpenFile(opened);
    window->showMinimized();
    QApplication::processEvents();
    const QString file = skinFile("woken.tdskn", u"唤醒");
    services.promptAnswers = {kSavePromptNo};
    QDialog box(window.get());
    QTimer::singleShot(0, &box, [&] {
        window->WakeUp({file});
        EXPECT_FALSE(window->isMinimized());
        // Under the box (a close prompt, say) the skin stays the one the box was opened for.
        EXPECT_EQ(window->CurrentPath(), opened);
        EXPECT_EQ(services.prompts, 0);
        box.accept();
    });
    box.exec();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(eventually([&] { return window->CurrentPath() == file; }));
    // Opened as Open opens: after the save prompt.
    EXPECT_EQ(services.prompts, 1);
    EXPECT_EQ(std::u16string(fixedText(document.header.name)), u"唤醒");

    // Cancel in the save prompt keeps the skin.
    services.promptAnswers = {kSavePromptCancel};
    window->WakeUp({opened});
    EXPECT_TRUE(window->PendingFiles().isEmpty());
    EXPECT_EQ(window->CurrentPath(), file);
}

TEST_F(MainWindowTest, TheWindowNeverGrowsSmallerThanItsMinimum) {
    const QSize minimum = window->minimumSize();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(minimum, QSize(std::min(1000, work.x() + work.width()) - 100,
                             std::min(760, work.y() + work.height()) - 100));
}

}  // namespace
}  // namespace tandel
