// The candidate window tabs: the parts trees of both layouts, what a picked node shows, the
// custom picture nodes, the trees after New and Open, and the guides dragged in the edit area.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidgetItemIterator>

#include "CustomPictureNumbers.h"
#include "DlgInputFocusBg.h"
#include "DlgInputSelfImage.h"
#include "DlgInputWindowArea.h"
#include "DlgInputWindowBox.h"
#include "DlgInputWindowPageTurn.h"
#include "EditHistory.h"
#include "EditorFixture.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "SkinSnapshot.h"
#include "StampingPage.h"
#include "TextCodec.h"
#include "WindowGuides.h"
#include "WindowTabFixture.h"

namespace tandel {
namespace {

using testing::WindowTabFixture;

// The message that a sixth custom picture under one background node brings up; the tests compare
// it whole, so any change to the text must be made here too.
const QString kTooMany = QStringLiteral("最多只能自定义5张图片。");

// Drives the candidate window tabs through the shared window-tab fixture; in these tests page()
// with no kind is the horizontal tab, window kind 3, and pick() acts on it unless a kind is
// passed.
class InputWindowPageTest : public WindowTabFixture {
protected:
    // The main window's client point of a point in the edit area.
    QPoint inEditArea(QPoint at) const {
        return window->EditAreaWidget()->mapTo(window->centralWidget(), at);
    }
};

// Checks, for both window kinds (3 and 4) and both layouts (split flag 0 and 1), the top-level
// texts of each tree and the node each item carries, in order.
TEST_F(InputWindowPageTest, EachLayoutHasItsFixedNodes) {
    // Node is compared as {control id, picture slot}: the pick test binds 候选框 as control 4 with
    // slot -1, matching {4, -1} here.
    struct Expected {
        int windowKind, splitFlag;
        QStringList texts;
        std::vector<CDlgInPutWindow::Node> nodes;
    };
    const QStringList combined = {"背景",   "输入框", "候选框", "焦点候选背景",
                                  "左翻页", "右翻页", "工具箱"};
    const QStringList split = {"输入框背景",   "候选框背景", "输入框", "候选框",
                               "焦点候选背景", "左翻页",     "右翻页", "工具箱"};
    // The focused-candidate picture is one for all layouts, picture slot 24.
    const CDlgInPutWindow::Node focus{kFocusBackgroundNode, 24};
    // Only the background slots differ by kind: 9 and 10 for the combined background, 11 and 13
    // for the split input background, 12 and 14 for the split candidate background; the other
    // nodes share one set per layout.
    const Expected cases[] = {
        {3, 0, combined, {{-1, 9}, {3, -1}, {4, -1}, focus, {1, 17}, {0, 16}, {5, 25}}},
        {4, 0, combined, {{-1, 10}, {3, -1}, {4, -1}, focus, {1, 17}, {0, 16}, {5, 25}}},
        {3,
         1,
         split,
         {{-1, 11}, {-2, 12}, {12, -1}, {19, -1}, focus, {21, 17}, {20, 16}, {13, 25}}},
        {4,
         1,
         split,
         {{-1, 13}, {-2, 14}, {12, -1}, {19, -1}, focus, {21, 17}, {20, 16}, {13, 25}}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.windowKind << " split " << c.splitFlag);
        QTreeWidget* tree = page(c.windowKind)->Tree(c.splitFlag);
        // ASSERT rather than EXPECT, so a tree of the wrong size stops the case before texts[i] or
        // nodes[i] would read past their ends.
        ASSERT_EQ(tree->topLevelItemCount(), c.texts.size());
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            EXPECT_EQ(tree->topLevelItem(i)->text(0), c.texts[i]);
            EXPECT_EQ(CDlgInPutWindow::NodeOf(tree->topLevelItem(i)), c.nodes[std::size_t(i)]);
        }
    }
}

// The tab must be usable before any pick: the horizontal page already shows the combined tree,
// with the background page bound to slot 9 and the edit area on.
TEST_F(InputWindowPageTest, TheTabStartsOnTheBackgroundWithTheEditArea) {
    CDlgInPutWindow* horizontal = page(3);
    EXPECT_TRUE(horizontal->LayoutButton(0)->isChecked());
    EXPECT_TRUE(horizontal->Tree(0)->isVisible());
    EXPECT_FALSE(horizontal->Tree(1)->isVisible());
    ASSERT_TRUE(horizontal->SelectedNode());
    EXPECT_EQ(*horizontal->SelectedNode(), (CDlgInPutWindow::Node{-1, 9}));
    EXPECT_EQ(horizontal->ShownPage(), backgroundPage());
    const ElementBinding& binding = backgroundPage()->Binding();
    EXPECT_EQ(binding.pictureSlot, 9);
    EXPECT_EQ(binding.windowKind, 3);
    EXPECT_EQ(binding.caption, QStringLiteral("背景"));
    EXPECT_TRUE(window->EditAreaShown());
    // The import of the page shown at start reaches the document.
    services.openAnswers = {pictureFile("bg.png", 120, 50)};
    // OnImport reads the file queued in services.openAnswers; the check decodes the bytes stored
    // in slot 9, the slot bound at start.
    backgroundPage()->OnImport();
    EXPECT_EQ(DecodePicture(document.pictures[9].bytes()).size(), QSize(120, 50));
}

TEST_F(InputWindowPageTest, PickingANodeBindsItsPageAndSetsTheEditArea) {
    CDlgInPutWindow* p = page();
    // Each case names a node of one layout, the page it must show and the binding that page must
    // get.
    const struct {
        int splitFlag;
        const char* node;
        CElementPage* page;
        int controlId, pictureSlot;
        bool editArea;
    } cases[] = {
        {0, "候选框", p->AreaPage(), 4, -1, false},
        {0, "输入框", p->AreaPage(), 3, -1, false},
        {0, "左翻页", p->PageTurnPage(), 1, 17, false},
        {0, "工具箱", p->ToolboxPage(), 5, 25, false},
        {0, "焦点候选背景", p->FocusBackgroundPage(), kFocusBackgroundNode, 24, false},
        {0, "背景", p->BackgroundPage(), -1, 9, true},
        {1, "右翻页", p->PageTurnPage(), 20, 16, false},
        {1, "候选框", p->AreaPage(), 19, -1, false},
        {1, "工具箱", p->ToolboxPage(), 13, 25, false},
        {1, "焦点候选背景", p->FocusBackgroundPage(), kFocusBackgroundNode, 24, false},
        {1, "候选框背景", p->BackgroundPage(), -2, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // Cases are ordered by layout, so the button is clicked only once, at the first split
        // case.
        if (p->SplitFlag() != c.splitFlag) {
            p->LayoutButton(c.splitFlag)->click();
        }
        // Set before the pick so the check after it shows that the pick itself clears the flag.
        window->SetSkinChanged(true);
        pick(QString::fromUtf8(c.node));
        EXPECT_FALSE(window->SkinChanged()) << "a pick starts anew: nothing to reload yet";
        ASSERT_EQ(p->ShownPage(), c.page);
        const ElementBinding& b = c.page->Binding();
        EXPECT_EQ(b.controlId, c.controlId);
        EXPECT_EQ(b.pictureSlot, c.pictureSlot);
        EXPECT_EQ(b.windowKind, 3);
        EXPECT_EQ(b.splitFlag, c.splitFlag);
        EXPECT_EQ(b.caption, QString::fromUtf8(c.node));
        EXPECT_EQ(window->EditAreaShown(), c.editArea);
        // The edit-area flag is kept per window kind: here only the background nodes turn it on
        // for kind 3, while kind 4, not picked in this loop, stays true.
        EXPECT_EQ(window->EditAreaFlag(3), c.editArea);
        EXPECT_TRUE(window->EditAreaFlag(4)) << "the other tab keeps its own";
    }
    // The vertical tab binds its own kind.
    showTab(kTabVertical);
    // On the vertical tab a toolbox pick binds kind 4 and turns off that kind's own edit-area
    // flag.
    pick(QStringLiteral("工具箱"), 4);
    EXPECT_EQ(page(4)->ToolboxPage()->Binding().windowKind, 4);
    EXPECT_FALSE(window->EditAreaFlag(4));
}

TEST_F(InputWindowPageTest, TheLayoutButtonsSwitchTreePreviewAndBinding) {
    // Switching to split moves the pick to the first split item, the input background, so the
    // background page rebinds to slot 11 with split flag 1; only kind 3's split flag changes.
    page()->LayoutButton(1)->click();
    EXPECT_EQ(page()->SplitFlag(), 1);
    EXPECT_TRUE(window->SplitFlag(3));
    EXPECT_FALSE(window->SplitFlag(4));
    EXPECT_TRUE(page()->Tree(1)->isVisible());
    EXPECT_FALSE(page()->Tree(0)->isVisible());
    EXPECT_EQ(page()->Tree(1)->currentItem()->text(0), QStringLiteral("输入框背景"));
    EXPECT_EQ(backgroundPage()->Binding().pictureSlot, 11);
    EXPECT_EQ(backgroundPage()->Binding().splitFlag, 1);
    EXPECT_TRUE(window->EditAreaShown());

    // The split candidate background uses the same page, bound to control -2 and slot 12.
    pick(QStringLiteral("候选框背景"));
    EXPECT_EQ(backgroundPage()->Binding().controlId, -2);
    EXPECT_EQ(backgroundPage()->Binding().pictureSlot, 12);

    // Going back to combined picks the combined background again and rebinds slot 9, whatever was
    // picked in the split tree.
    page()->LayoutButton(0)->click();
    EXPECT_FALSE(window->SplitFlag(3));
    EXPECT_TRUE(page()->Tree(0)->isVisible());
    EXPECT_EQ(page()->Tree(0)->currentItem()->text(0), QStringLiteral("背景"));
    EXPECT_EQ(backgroundPage()->Binding().pictureSlot, 9);
    EXPECT_EQ(backgroundPage()->Binding().splitFlag, 0);
}

TEST_F(InputWindowPageTest, FiveCustomPicturesAtMostAndAFreedNumberIsTakenAgain) {
    // Five clicks take every free number 0 to 4; each node is named by its number plus one.
    for (int i = 0; i < 5; ++i) {
        backgroundPage()->AddCustomButton()->click();
    }
    EXPECT_EQ(
        childTexts(QStringLiteral("背景")),
        (QStringList{"自定义图片1", "自定义图片2", "自定义图片3", "自定义图片4", "自定义图片5"}));
    QTreeWidgetItem* second = node(QStringLiteral("自定义图片2"));
    // Custom picture 2 holds number 1 and maps to control 7 and slot 27; the open test pairs
    // picture 4 with control 9 and slot 29 the same way.
    EXPECT_EQ(CDlgInPutWindow::NodeOf(second), (CDlgInPutWindow::Node{7, 27}));
    EXPECT_TRUE(node(QStringLiteral("背景"))->isExpanded());
    EXPECT_EQ(page()->VisibleTree()->currentItem()->text(0), QStringLiteral("背景"))
        << "a node added is not picked";
    EXPECT_TRUE(services.messages.empty());

    // A sixth add returns false, raises exactly one information message with the editor's caption,
    // and adds no child.
    EXPECT_FALSE(page()->AddCustomPicture(-1));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, kTooMany);
    EXPECT_EQ(services.messages[0].caption, QStringLiteral("澜石输入法皮肤编辑器"));
    EXPECT_EQ(services.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(childTexts(QStringLiteral("背景")).size(), 5);

    // The custom picture page of the second one clears it.
    pick(QStringLiteral("自定义图片2"));
    // Removal goes by picture slot: 27 takes the node of custom picture 2 and gives its number 1
    // back, leaving it the only free one.
    EXPECT_TRUE(page()->RemoveCustomPicture(27));
    EXPECT_EQ(node(QStringLiteral("自定义图片2")), nullptr);
    EXPECT_EQ(page()->Numbers(9).Free(), std::vector<int>{1});
    EXPECT_EQ(page()->VisibleTree()->currentItem(), nullptr) << "no other node looks picked";

    // The freed number 1 is taken again, so the node returns with its old name and node values,
    // but as the last child, since new nodes are appended.
    EXPECT_TRUE(page()->AddCustomPicture(-1));
    EXPECT_EQ(
        childTexts(QStringLiteral("背景")),
        (QStringList{"自定义图片1", "自定义图片3", "自定义图片4", "自定义图片5", "自定义图片2"}));
    EXPECT_EQ(CDlgInPutWindow::NodeOf(node(QStringLiteral("自定义图片2"))),
              (CDlgInPutWindow::Node{7, 27}));
    // Still one message: the add after the removal raised no warning.
    EXPECT_EQ(services.messages.size(), 1u);
}

TEST_F(InputWindowPageTest, RemovingTakesOnlyTheNodeOfThatPicture) {
    // Runs in the split candidate background, whose first custom picture gets number 0 and slot
    // 41.
    page()->LayoutButton(1)->click();
    pick(QStringLiteral("候选框背景"));
    page()->AddCustomPicture(-1);
    page()->AddCustomPicture(-1);
    // The author moved on to the first with the keyboard; the second's page clears its own.
    pick(QStringLiteral("自定义图片1"));
    EXPECT_TRUE(page()->RemoveCustomPicture(42));
    EXPECT_EQ(childTexts(QStringLiteral("候选框背景")),
              (QStringList{"自定义图片1", "自定义图片2"}));
    EXPECT_TRUE(page()->Numbers(12).Free() == (std::vector<int>{2, 3, 4}));
    // Removing slot 41 takes the node of picture 1 only and frees number 0, which goes after the
    // numbers already free.
    EXPECT_TRUE(page()->RemoveCustomPicture(41));
    EXPECT_EQ(childTexts(QStringLiteral("候选框背景")), QStringList{"自定义图片2"});
    EXPECT_TRUE(page()->Numbers(12).Free() == (std::vector<int>{2, 3, 4, 0}));
}

// In the split layout custom pictures go to the picked background node; with the input box picked
// the call still returns true, yet neither background gains a child and no message shows.
TEST_F(InputWindowPageTest, TheSplitLayoutAddsToThePickedBackgroundOnly) {
    page()->LayoutButton(1)->click();
    pick(QStringLiteral("输入框"));
    EXPECT_TRUE(page()->AddCustomPicture(-1));
    EXPECT_TRUE(childTexts(QStringLiteral("输入框背景")).isEmpty());
    EXPECT_TRUE(childTexts(QStringLiteral("候选框背景")).isEmpty());
    EXPECT_TRUE(services.messages.empty());

    pick(QStringLiteral("候选框背景"));
    backgroundPage()->AddCustomButton()->click();
    EXPECT_EQ(childTexts(QStringLiteral("候选框背景")), QStringList{"自定义图片1"});
    // The candidate background's first custom picture is control 22 and slot 41; the input
    // background's first, below, is control 14 and slot 36.
    EXPECT_EQ(CDlgInPutWindow::NodeOf(node(QStringLiteral("自定义图片1"))),
              (CDlgInPutWindow::Node{22, 41}));
    pick(QStringLiteral("输入框背景"));
    backgroundPage()->AddCustomButton()->click();
    EXPECT_EQ(CDlgInPutWindow::NodeOf(node(QStringLiteral("输入框背景"))->child(0)),
              (CDlgInPutWindow::Node{14, 36}));
    // The combined tree's background, a separate tree, gets none of the split additions.
    EXPECT_TRUE(page(3)->Tree(0)->topLevelItem(0)->childCount() == 0);
}

TEST_F(InputWindowPageTest, OpenRebuildsTheCustomNodesAndNewEmptiesThem) {
    // A skin whose horizontal combined window uses custom pictures 2 and 4, and whose
    // horizontal split candidate window uses its first.
    {
        // The skin is built and saved in its own scope, so the editor sees it only through the
        // file on disk.
        SkinDocument skin;
        const std::vector<std::uint8_t> png = testing::pngBytes(30, 20);
        // Slots 27 and 29 are custom numbers 1 and 3 of the combined horizontal background, and 41
        // is number 0 of the split candidate background, matching the records sized below.
        for (int slot : {27, 29, 41}) {
            skin.setPictureData(slot, png);
            skin.pictureIncluded[slot] = 1;  // as the custom picture page's import does
        }
        // Indices 1, 3 and 0 are those custom numbers; each record gets the 30 x 20 size of the
        // picture bytes.
        for (ImageElement* record : {&skin.comboH.customPictures[1], &skin.comboH.customPictures[3],
                                     &skin.splitH.candCustomPictures[0]}) {
            record->width = 30;
            record->height = 20;
        }
        setFixedText(skin.header.name, u"自定义");
        setFixedText(skin.header.author, u"李白");
        StampingPage stamp(&skin);
        // Apply must report 1 before the save, or the test stops there.
        ASSERT_EQ(stamp.Apply(), 1);
        ASSERT_TRUE(skin.saveToFile(folder / "custom.tdskn"));
    }
    // The author was on the split layout; the tree had a node of the skin before.
    page()->LayoutButton(1)->click();
    pick(QStringLiteral("候选框背景"));
    page()->AddCustomPicture(-1);
    page()->AddCustomPicture(-1);
    window->OpenFile(QString::fromStdString((folder / "custom.tdskn").string()));

    QTreeWidgetItem* background = page()->Tree(0)->topLevelItem(0);
    ASSERT_EQ(background->childCount(), 2);
    EXPECT_EQ(background->child(0)->text(0), QStringLiteral("自定义图片2"));
    EXPECT_EQ(CDlgInPutWindow::NodeOf(background->child(0)), (CDlgInPutWindow::Node{7, 27}));
    EXPECT_EQ(background->child(1)->text(0), QStringLiteral("自定义图片4"));
    EXPECT_EQ(CDlgInPutWindow::NodeOf(background->child(1)), (CDlgInPutWindow::Node{9, 29}));
    EXPECT_EQ(childTexts(QStringLiteral("候选框背景")), QStringList{"自定义图片1"});
    // The opened skin takes numbers 1 and 3, so 0, 2 and 4 stay free, in ascending order.
    EXPECT_EQ(page()->Numbers(9).Free(), (std::vector<int>{0, 2, 4}));
    // The split candidate background holds only the opened number 0, not the two added before the
    // open.
    EXPECT_EQ(page()->Numbers(12).Free(), (std::vector<int>{1, 2, 3, 4}));
    // The vertical tab's tree gets no custom nodes, since the skin sets none for that kind.
    EXPECT_EQ(page(4)->Tree(0)->topLevelItem(0)->childCount(), 0);
    // The layout shown stays, and what is picked there is bound to it.
    EXPECT_EQ(page()->SplitFlag(), 1);
    EXPECT_TRUE(page()->LayoutButton(1)->isChecked());
    EXPECT_TRUE(window->SplitFlag(3));
    EXPECT_TRUE(page()->Tree(1)->isVisible());
    // The binding follows the layout still shown: split flag 1 and slot 12 of the candidate
    // background picked before the open.
    EXPECT_EQ(backgroundPage()->Binding().splitFlag, 1);
    EXPECT_EQ(backgroundPage()->Binding().pictureSlot, 12);

    // New empties the custom nodes of both trees checked and makes all five numbers free again.
    window->OnNew();
    EXPECT_EQ(background->childCount(), 0);
    EXPECT_TRUE(childTexts(QStringLiteral("候选框背景")).isEmpty());
    EXPECT_EQ(page()->Numbers(9).Free(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(page()->Numbers(12).Free(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(InputWindowPageTest, StretchGuidesFollowTheirDragInTheEditArea) {
    // A reference into the document, so each check reads the value the last drag wrote.
    StretchSpec& stretch = document.comboH.header.stretch;
    ASSERT_EQ(stretch.left, 4);
    QWidget* area = window->EditAreaWidget();
    // Each drag is preceded by a grab, which paints the area again so the guides are drawn at the
    // current stretch values.
    area->grab();
    // The new skin's 36 x 63 background, centred in the edit area.
    const int left = (area->width() - 36) / 2, top = (area->height() - 63) / 2;
    const int middle = top + 30;
    // Pressing on the left guide and moving 10 pixels right turns the left stretch from 4 to 14,
    // and the page's field shows the same value.
    drag(area, QPoint(left + 4, middle), QPoint(10, 0));
    EXPECT_EQ(stretch.left, 14);
    EXPECT_EQ(backgroundPage()->StretchField(0)->Edit()->text(), QStringLiteral("14"));
    EXPECT_EQ(window->HitPart(), -1) << "reset at the release";
    area->grab();
    // Dragged back from 14 by 10 pixels to the left, it returns to 4.
    drag(area, QPoint(left + 14, middle), QPoint(-10, 0), 3);
    EXPECT_EQ(stretch.left, 4);
    area->grab();
    // A further 10 to the left would give -6; the value stops at 0.
    drag(area, QPoint(left + 4, middle), QPoint(-10, 0));
    EXPECT_EQ(stretch.left, 0) << "no band narrower than nothing";

    // The right band grows as its guide moves in; the bottom band as its guide moves up.
    area->grab();
    // The right guide sits 4 pixels in from the picture's right edge, so moving it 6 pixels left
    // gives a right band of 4 + 6 = 10.
    drag(area, QPoint(left + 36 - 4, middle), QPoint(-6, 0));
    EXPECT_EQ(stretch.right, 10);
    area->grab();
    // The bottom guide starts 7 pixels above the picture's bottom; 5 pixels up make the bottom
    // band 12.
    drag(area, QPoint(left + 10, top + 63 - 7), QPoint(0, -5));
    EXPECT_EQ(stretch.bottom, 12);
    // A band cannot pass the one across from it: the picture is 36 wide.
    area->grab();
    // From 0, a 40-pixel drag would give 40, but with the right band at 10 the left band stops at
    // 36 - 10 = 26.
    drag(area, QPoint(left + 0, middle), QPoint(40, 0), 2);
    EXPECT_EQ(stretch.left, 26);
    // A press beside the guides moves none.
    area->grab();
    // A press at left + 10 is 16 pixels from the left guide at 26 and far from the top and bottom
    // guides, so it hits nothing.
    drag(area, QPoint(left + 10, middle), QPoint(3, 3));
    EXPECT_EQ(stretch.left, 26);
    EXPECT_EQ(stretch.top, 4);
    // Nor does a press away from the guide the pointer last rested on.
    testing::moveMouse(area, QPoint(left + 18, top + 4));
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(left + 18, middle));
    testing::moveMouse(area, QPoint(left + 18, middle + 5), Qt::LeftButton);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(left + 18, middle + 5));
    EXPECT_EQ(stretch.top, 4);
}

TEST_F(InputWindowPageTest, ADragReloadsThePreviewAtTheRelease) {
    // A 200 x 40 picture; its left guide is at x 4 of it, where the press lands.
    services.openAnswers = {pictureFile("wide.png", 200, 40)};
    backgroundPage()->OnImport();
    QWidget* area = window->EditAreaWidget();
    area->grab();
    const int left = (area->width() - 200) / 2, top = (area->height() - 40) / 2;
    // The first window context's width as the renderer measured the loaded skin, read before the
    // drag.
    const int before = window->Renderer().WindowContext(0).width;
    testing::moveMouse(area, QPoint(left + 4, top + 20));
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(left + 4, top + 20));
    testing::moveMouse(area, QPoint(left + 30, top + 20), Qt::LeftButton);
    // The stretch value is written during the move, while the button is still down.
    EXPECT_EQ(document.comboH.header.stretch.left, 30);
    EXPECT_EQ(window->Renderer().WindowContext(0).width, before) << "not reloaded while dragged";
    document.comboH.candText.marginLeft += 40;  // shows only once the engine reloads
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(left + 30, top + 20));
    // Only after the release does the renderer pick up the wider margin set above, so the width
    // grows then.
    EXPECT_GT(window->Renderer().WindowContext(0).width, before);
}

TEST_F(InputWindowPageTest, TheEditAreaShowsThePictureWithItsBands) {
    services.openAnswers = {pictureFile("wide.png", 200, 40)};
    backgroundPage()->OnImport();
    window->SetBackgroundIndex(2);  // black
    QWidget* area = window->EditAreaWidget();
    const QImage shown = area->grab().toImage();
    const int left = (area->width() - 200) / 2, top = (area->height() - 40) / 2;
    const StretchSpec& s = document.comboH.header.stretch;
    // A corner pixel outside the picture shows the chosen background.
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 0, 0));
    // The middle of the picture shows the picture's own colour from the fixture's picture file.
    EXPECT_EQ(shown.pixel(left + 100, top + 20), qRgb(0x33, 0x66, 0x99));
    // Vertical stretch guides are drawn green over the area's full height, and horizontal ones red
    // over its full width, so pixels near the area's edges still lie on them.
    EXPECT_EQ(shown.pixel(left + s.left, 2), qRgb(0, 255, 0)) << "over the whole height";
    EXPECT_EQ(shown.pixel(left + 200 - s.right, area->height() - 2), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(2, top + s.top), qRgb(255, 0, 0)) << "over the whole width";
    EXPECT_EQ(shown.pixel(area->width() - 2, top + 40 - s.bottom), qRgb(255, 0, 0));
}

TEST_F(InputWindowPageTest, MarginGuidesOverThePreviewFollowTheirDrag) {
    // The split input box is a text box, so the preview shows instead of the edit area and carries
    // margin guides.
    page()->LayoutButton(1)->click();
    pick(QStringLiteral("输入框"));
    ASSERT_FALSE(window->EditAreaShown());
    QWidget* preview = window->Preview();
    const QImage shown = preview->grab().toImage();
    TextElement& box = document.splitH.compText;
    const Rect inner = window->InnerRect();
    ASSERT_FALSE(inner.isEmpty());
    // The split composition box: its margins from the skin's origin at (80, 100), the right and
    // bottom guides at the engine's inner part.
    const std::optional<GuideLines> guides = page()->PreviewGuides();
    ASSERT_TRUE(guides);
    // For example a left margin of 5 puts the left guide at x 85, while the right and bottom
    // guides ignore the margins and sit on the inner part.
    EXPECT_EQ(*guides, (GuideLines{80 + box.marginLeft, inner.right + 80, 100 + box.marginTop,
                                   inner.bottom + 100}));
    // As in the edit area, the guides are drawn green over the preview's full height or width.
    EXPECT_EQ(shown.pixel(guides->left, preview->height() - 2), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(preview->width() - 2, guides->top), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(80, preview->height() - 2), qRgb(255, 0, 0)) << "the text's left";

    const int left = box.marginLeft, right = box.marginRight;
    const int candidateLeft = document.splitH.candText.marginLeft;
    // Pressing 40 pixels below the bottom guide keeps the press away from the horizontal guides,
    // so only the vertical guide under it can be hit.
    const int y = guides->bottom + 40;
    drag(preview, QPoint(guides->left, y), QPoint(10, 0), 3);
    EXPECT_EQ(box.marginLeft, left + 10);
    // The area page's first margin field shows the new value too.
    EXPECT_EQ(page()->AreaPage()->MarginField(0)->Edit()->text(), QString::number(left + 10));
    preview->grab();
    EXPECT_EQ(page()->PreviewGuides()->left, guides->left + 10) << "the guide followed";
    // The right guide is read again after the grab; moving it 6 pixels right adds 6 to the right
    // margin.
    drag(preview, QPoint(page()->PreviewGuides()->right, y), QPoint(6, 0));
    EXPECT_EQ(box.marginRight, right + 6);
    preview->grab();
    // A 20-pixel drag up would put the top margin below zero; it stops at 0, and the candidate
    // box's margins stay as they were.
    drag(preview, QPoint(guides->left + 40, page()->PreviewGuides()->top), QPoint(0, -20), 2);
    EXPECT_EQ(box.marginTop, 0) << "no margin below nothing";
    EXPECT_EQ(document.splitH.candText.marginLeft, candidateLeft) << "only the picked box";
}

TEST_F(InputWindowPageTest, OnlyTheTextBoxesHaveGuidesOverThePreview) {
    // Page-turn and toolbox nodes get no preview guides.
    for (const char* node : {"左翻页", "工具箱"}) {
        pick(QString::fromUtf8(node));
        window->Preview()->grab();
        EXPECT_FALSE(page()->PreviewGuides()) << node;
    }
    pick(QStringLiteral("候选框"));
    window->Preview()->grab();
    ASSERT_TRUE(page()->PreviewGuides());
    // A page-turn button picked next: the candidate box's guides no longer drag anything.
    const GuideLines before = *page()->PreviewGuides();
    pick(QStringLiteral("右翻页"));
    window->Preview()->grab();
    const int margin = document.comboH.candText.marginLeft;
    drag(window->Preview(), QPoint(before.left, before.bottom + 30), QPoint(10, 0));
    EXPECT_EQ(document.comboH.candText.marginLeft, margin);
}

TEST_F(InputWindowPageTest, APageTurnImportShowsInThePreview) {
    // Counts pixels of exact magenta, alpha masked off, inside the window rectangle shifted to the
    // composition's (80, 100) origin.
    auto magentaPixels = [this] {
        const Canvas& surface = window->Renderer().Composition();
        const Rect whole = window->WindowRect();
        int count = 0;
        for (int y = 100 + whole.top; y < 100 + whole.bottom; ++y) {
            for (int x = 80 + whole.left; x < 80 + whole.right; ++x) {
                count += (surface.pixels().argb(x, y) & 0xFFFFFF) == 0xFF00FF;
            }
        }
        return count;
    };
    // Nothing magenta before the import, so any count after it comes from the new picture.
    EXPECT_EQ(magentaPixels(), 0);
    pick(QStringLiteral("右翻页"));
    testing::writeFile(folder / "next.png", testing::pngBytes(12, 20, 0xFF00FFFF));
    services.openAnswers = {QString::fromStdString((folder / "next.png").string())};
    page()->PageTurnPage()->ImportButton(CDlgInputWindowPageTurn::kNormal)->click();
    EXPECT_EQ(document.comboH.nextPageButton.width, 12);
    // 12 x 20 = 240 pixels: the whole picture, drawn right after the import with no further
    // action.
    EXPECT_EQ(magentaPixels(), 12 * 20) << "the normal state, drawn at once";
}

// Picking a node shows what the document holds and changes nothing of it, also where the
// layouts differ in what a page shows for all of them (the size of a page-turn button).
TEST_F(InputWindowPageTest, PickingANodeLeavesTheDocumentAsItIs) {
    // Values made to differ between kinds and layouts, so a pick that wrote one page's shown
    // values back to the document would change the snapshot.
    document.comboV.nextPageButton.width = 9;
    document.splitH.prevPageButton.height = 14;
    document.comboH.compText.marginLeft = 3;
    const SkinSnapshot before = document.takeSnapshot();
    for (int tab : {kTabHorizontal, kTabVertical}) {
        showTab(tab);
        const int windowKind = tab == kTabVertical ? 4 : 3;
        for (int split : {0, 1}) {
            page(windowKind)->LayoutButton(split)->click();
            QTreeWidget* tree = page(windowKind)->VisibleTree();
            // The iterator walks every item, children included, so each node of each tree in each
            // tab is picked.
            for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
                const QString text = (*it)->text(0);
                pick(text, windowKind);
                EXPECT_TRUE(sameState(document.takeSnapshot(), before))
                    << "tab " << tab << " layout " << split << ": " << text.toStdString();
            }
        }
    }
    EXPECT_EQ(document.comboV.nextPageButton.width, 9);
    // No undo step either: picks record nothing in the history.
    EXPECT_FALSE(window->History().Steps().canUndo());
}

TEST_F(InputWindowPageTest, ClearingACustomPictureRemovesItsNode) {
    backgroundPage()->AddCustomButton()->click();
    backgroundPage()->AddCustomButton()->click();
    pick(QStringLiteral("自定义图片2"));
    // Picking a custom node shows the custom picture page.
    CDlgInputSelfImage* custom = page()->CustomPicturePage();
    ASSERT_EQ(page()->ShownPage(), custom);
    services.openAnswers = {pictureFile("leaf.png", 30, 20)};
    // Adding a picture to custom picture 2 fills record 1 and slot 27, its number and slot.
    custom->AddButton()->click();
    EXPECT_EQ(document.comboH.customPictures[1].width, 30);
    EXPECT_FALSE(document.pictures[27].empty());

    // Clearing empties slot 27, unsets its include flag and takes the node away, but the page
    // stays shown.
    custom->ClearButton()->click();
    EXPECT_EQ(childTexts(QStringLiteral("背景")), QStringList{"自定义图片1"});
    EXPECT_TRUE(document.pictures[27].empty());
    EXPECT_EQ(document.pictureIncluded[27], 0);
    EXPECT_EQ(page()->ShownPage(), custom) << "until another node is picked";
    // The number freed goes to the end of the free ones.
    backgroundPage()->AddCustomButton()->click();
    EXPECT_EQ(childTexts(QStringLiteral("背景")), (QStringList{"自定义图片1", "自定义图片3"}));
}

TEST_F(InputWindowPageTest, EveryControlIsNamedByItsLabelAndTreeItemsAreExposed) {
    // What assistive technology reads for a control: its name; for a list, whose name is its
    // current entry on this platform, the label that labels it.
    auto name = [](QObject* object) {
        // An empty name when no accessible interface exists, so the compare fails instead of
        // dereferencing null.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        if (face == nullptr) {
            return QString();
        }
        if (face->role() == QAccessible::ComboBox) {
            const auto labels = face->relations(QAccessible::Label);
            return labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name);
        }
        return face->text(QAccessible::Name);
    };
    EXPECT_EQ(name(page()->LayoutButton(0)), QStringLiteral("合窗背景"));
    EXPECT_EQ(name(page()->LayoutButton(1)), QStringLiteral("分窗背景"));
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(page()->VisibleTree());
    ASSERT_NE(tree, nullptr);
    QStringList items;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* child = tree->child(i);
        // Only tree-item children are kept; null children or those with other roles are skipped.
        if (child != nullptr && child->role() == QAccessible::TreeItem) {
            items << child->text(QAccessible::Name);
        }
    }
    EXPECT_TRUE(items.contains(QStringLiteral("背景"))) << items.join(',').toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("工具箱"))) << items.join(',').toStdString();

    CDlgInPutWindowBg* bg = backgroundPage();
    const struct {
        QObject* control;
        const char* label;
    } controls[] = {
        {bg->ImportButton(), "导入"},
        {bg->RestoreButton(), "恢复"},
        {bg->FillModeList(), "拉伸方式"},
        {bg->StretchField(0)->Edit(), "拉伸区域左端"},
        {bg->StretchField(1)->Edit(), "拉伸区域右端"},
        {bg->StretchField(2)->Edit(), "拉伸区域上端"},
        {bg->StretchField(3)->Edit(), "拉伸区域下端"},
        {bg->AddCustomButton(), "添加自定义图片"},
        {bg->SplitLineCheck(), "启用分割线"},
        {bg->ReserveField(0)->Edit(), "左边预留"},
        {bg->ReserveField(1)->Edit(), "右边预留"},
        {bg->ColourSwatch(), "分割线颜色"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(name(c.control), QString::fromUtf8(c.label));
    }
}

// HitGuide takes a guide when the point is closer than the given distance: 3 pixels away hits and
// 4 does not, as x 13 and x 14 against the left guide at 10 show.
TEST(WindowGuides, AGuideIsTakenWithinFourPixels) {
    const GuideLines guides{10, 50, 20, 80};
    const struct {
        int x, y, hit;
    } cases[] = {
        {10, 40, kLeftGuide},   {13, 40, kLeftGuide},  {14, 40, kNoGuide},
        {6, 40, kNoGuide},      {47, 40, kRightGuide}, {30, 17, kTopGuide},
        {30, 83, kBottomGuide}, {10, 20, kTopGuide},   {30, 50, kNoGuide},
    };
    // At (10, 20) the left and the top guide are both at distance zero and the top one is
    // reported; at (30, 50) the y matches only the right guide's x, so nothing is hit.
    for (const auto& c : cases) {
        EXPECT_EQ(HitGuide(guides, c.x, c.y, 4), c.hit) << c.x << "," << c.y;
    }
    // Guides too close together to tell apart.
    EXPECT_EQ(HitGuide({10, 12, 20, 22}, 11, 100, 4), kLeftAndRightGuides);
    EXPECT_EQ(HitGuide({10, 12, 20, 22}, 100, 21, 4), kTopAndBottomGuides);
    EXPECT_EQ(GuideCursor(kRightGuide), Qt::SizeHorCursor);
    EXPECT_EQ(GuideCursor(kTopAndBottomGuides), Qt::SizeVerCursor);
}

TEST(WindowGuides, TheTextBoxGuidesOfEachBox) {
    // Measures in skin coordinates, drawn at the origin (80, 100); window and inner are {left,
    // top, right, bottom}, as the cases below read them.
    TextBoxMeasures m;
    m.origin = QPoint(80, 100);
    m.margins = QMargins(3, 4, 5, 6);  // left, top, right, bottom
    m.window = {0, 60, 300, 200};
    m.inner = {0, 0, 250, 50};
    m.compositionWidth = 70;
    m.candidateWidth = 40;
    m.textHeight = 16;
    m.candidateTop = 30;
    const struct {
        int controlId, windowKind;
        int redX0, redX1, redY0, redY1;
        GuideLines green;
    } cases[] = {
        {3, 3, 80, 80 + 3 + 70, 100, 100 + 4 + 16, {83, 80 + 3 + 70 + 5, 104, 100 + 4 + 16 + 6}},
        {4, 3, 80, 300 - 5 + 80, 130, 50 - 6 + 100, {83, 380, 134, 150}},
        {4, 4, 80, 80 + 3 + 40, 130, 50 - 6 + 100, {83, 80 + 3 + 5 + 40, 134, 150}},
        {12, 3, 80, 250 - 5 + 80, 100, 50 - 6 + 100, {83, 330, 104, 150}},
        {19, 4, 80, 300 - 5 + 80, 160, 200 - 6 + 100, {83, 380, 164, 300}},
    };
    // Worked: control 3 on kind 3 spans 80 to 80 + 3 + 70 = 153 and its green right guide adds
    // margin 5 for 158; control 4 on kind 3 ends at window right less margin, 375, guide 380; on
    // kind 4 it uses candidate width 40; control 12 ends at inner right, 325; control 19 runs from
    // window top 160 to 294.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controlId);
        const std::optional<TextBoxGuides> g = TextBoxGuidesFor(c.controlId, c.windowKind, m);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->redX[0], c.redX0);
        EXPECT_EQ(g->redX[1], c.redX1);
        EXPECT_EQ(g->redY[0], c.redY0);
        EXPECT_EQ(g->redY[1], c.redY1);
        EXPECT_EQ(g->green, c.green);
    }
    // Controls 0 and -1 get no guides.
    EXPECT_FALSE(TextBoxGuidesFor(0, 3, m));
    EXPECT_FALSE(TextBoxGuidesFor(-1, 3, m));
}

TEST(CustomPictureNumbers, TakeTheFirstFreeOrTheOneAskedFor) {
    // Numbers run 0 to 4, so five takes make the set full.
    CustomPictureNumbers numbers;
    EXPECT_EQ(numbers.Take(), 0);
    // Take with a number takes that one if it is free and gives nullopt if it is in use.
    EXPECT_EQ(numbers.Take(3), 3);
    EXPECT_EQ(numbers.Take(3), std::nullopt) << "taken already";
    EXPECT_EQ(numbers.Count(), 2);
    // Giving 3 twice lists it once and giving 7, outside the range, adds nothing; given numbers go
    // after those never taken, which keep ascending order.
    numbers.Give(3);
    numbers.Give(3);
    numbers.Give(7);
    EXPECT_EQ(numbers.Free(), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(numbers.Used(), std::vector<int>{0});
    // Takes come from the front of the free list, and Used lists numbers in the order taken.
    for (int expected : {1, 2, 4, 3}) {
        EXPECT_EQ(numbers.Take(), expected);
    }
    EXPECT_EQ(numbers.Used(), (std::vector<int>{0, 1, 2, 4, 3})) << "in the order taken";
    EXPECT_TRUE(numbers.Full());
    EXPECT_EQ(numbers.Take(), std::nullopt);
    // Reset clears every taken number.
    numbers.Reset();
    EXPECT_EQ(numbers.Count(), 0);
}

}  // namespace
}  // namespace tandel
