// The status bar tab on the editor's own main window: the tree and its custom picture nodes, the
// item, background and custom picture pages, the status bar drawn in the edit area with its
// guides, the drags that move a part, and the check wizard's status scene.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <deque>

#include "AtelierDlg.h"
#include "CheckWizard.h"
#include "DefaultDpi.h"
#include "DlgSkinStatus.h"
#include "DlgStatusBackG.h"
#include "DlgStatusItemIcon.h"
#include "DlgStatusSelfImage.h"
#include "Dpi.h"
#include "EditHistory.h"
#include "EditorFixture.h"
#include "FakeServices.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "PartKeys.h"
#include "Pictures.h"
#include "ScreenDpi.h"
#include "SkinDocument.h"
#include "StampingPage.h"
#include "TestFiles.h"

namespace tandel::testing {
namespace {

// What an untouched pixel of the white-filled edit area reads as through pixelOf.
constexpr std::uint32_t kWhitePixel = 0xFFFFFFFF;

// A colour per picture slot and button state, as canvas pixels (0xAARRGGBB).
std::uint32_t colourOf(int slot, int state) {
    // The slot goes in the red byte and the state in the green byte (40, 120 or 200), with blue
    // 0x40: slot 62, state 1 gives 0xFF3E7840.
    return 0xFF000000u | std::uint32_t(slot) << 16 | std::uint32_t(40 + 80 * state) << 8 | 0x40;
}

// A strip of three w x h states, each of one colour.
std::vector<std::uint8_t> stripBytes(int slot, int w, int h) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 3 * w; ++x) {
            // x / w picks the state: with w = 22, columns 0–21 are state 0, 22–43 state 1 and
            // 44–65 state 2.
            const std::uint32_t argb = colourOf(slot, x / w);
            // pngBytes takes RGBA, so the alpha byte is dropped and 0xFF is put at the bottom:
            // 0xFF3E7840 becomes 0x3E7840FF.
            pixels.push_back((argb & 0x00FFFFFF) << 8 | 0xFF);  // RGBA
        }
    }
    return pngBytes(3 * w, h, pixels);
}

std::uint32_t pixelOf(const QImage& image, int x, int y) {
    // Alpha is forced to 0xFF, so comparisons with colourOf's opaque values depend only on the
    // colour.
    return image.pixel(x, y) | 0xFF000000u;
}

// The registry and data folders point into the test's folder before the window is built at 1000 x
// 760. Events are processed so that the pages exist before the status page is looked up.
class StatusTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TANDEL_REGISTRY", QByteArray::fromStdString((folder / "registry.ini").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
        window = std::make_unique<CAtelierDlg>(document, services);
        window->resize(1000, 760);
        window->show();
        QApplication::processEvents();
        // dynamic_cast gives null when the page at the status tab is not the status page, and the
        // assert then stops the test.
        status = dynamic_cast<CDlgSkinStatus*>(window->Page(kTabStatus));
        ASSERT_NE(status, nullptr);
    }
    void TearDown() override {
        // The window is destroyed while the variables it was built with are still set.
        window.reset();
        qunsetenv("TANDEL_REGISTRY");
        qunsetenv("XDG_DATA_HOME");
    }

    QString file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        writeFile(folder / name, bytes);
        return QString::fromStdString((folder / name).string());
    }
    // The document saved as a file the editor opens again (signed as the information page
    // signs it).
    std::string save(const std::string& name) {
        // The header is stamped as the information page would stamp it, so that loadFromFile and
        // OpenFile accept the saved file.
        StampingPage stamp(&document);
        EXPECT_EQ(stamp.Apply(), 1);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(document.saveToFile(path));
        return path;
    }
    void select(const char* text) {
        // Nodes are looked up by their text; a missing node fails the test with that text in the
        // message.
        QTreeWidgetItem* node = status->Node(QString::fromUtf8(text));
        ASSERT_NE(node, nullptr) << text;
        status->Tree()->setCurrentItem(node);
    }
    QStringList customNodes() const {
        QStringList texts;
        // Custom picture nodes are the background node's children, read in tree order.
        for (int i = 0; i < status->BackgroundNode()->childCount(); ++i) {
            texts << status->BackgroundNode()->child(i)->text(0);
        }
        return texts;
    }
    // The edit area as the status page draws it, size pixels.
    QImage editArea(QSize size = {400, 200}) {
        // The image is filled white, so any pixel the page does not draw reads as kWhitePixel.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        status->DrawEditArea(painter, size);
        return image;
    }
    // Where the status bar starts in an edit area of that size (the default background is
    // 128 x 27).
    static QPoint origin(QSize size = {400, 200}, QSize bar = {128, 27}) {
        // The bar is centred: a 400 x 200 area with the default 128 x 27 bar gives (136, 86), with
        // integer division.
        return {(size.width() - bar.width()) / 2, (size.height() - bar.height()) / 2};
    }
    PlacementHead head(int id) const { return document.status.head(id).value(); }
    // Gives the slot a strip of three 22 x 22 states of its own colours; the fixture keeps the
    // bytes the document borrows.
    void giveStrip(int slot) {
        // A deque keeps its earlier elements in place when a new one is pushed at the back, so
        // bytes the document already borrows stay valid.
        strips.push_back(stripBytes(slot, 22, 22));
        document.setPictureData(slot, strips.back());
    }
    CDlgStatusItemIcon* item() const { return status->ItemPage(); }
    CDlgStatusBackG* background() const { return status->BackgroundPage(); }
    CDlgStatusSelfImage* custom() const { return status->CustomPage(); }

    TemporaryFolder folder;
    SkinDocument document;
    FakeServices services;
    std::unique_ptr<CAtelierDlg> window;
    CDlgSkinStatus* status = nullptr;
    std::deque<std::vector<std::uint8_t>> strips;
};

TEST_F(StatusTabTest, TheTreeHoldsTheBarsPartsInOrderWithTheirRecords) {
    struct Node {
        const char* text;
        int elementId, pictureSlot;
        const char* parent;  // none: top level
    };
    // The order is the tree's pre-order. Children share their parent's element id, each with its
    // own slot, and the parent shows its first child's slot; the background has element -1.
    const Node expected[] = {
        {"背景", -1, 61, nullptr},
        {"中英文切换", 38, 62, nullptr},
        {"中文", 38, 62, "中英文切换"},
        {"英文", 38, 63, "中英文切换"},
        {"大写锁定", 38, 64, "中英文切换"},
        {"全半角", 39, 66, nullptr},
        {"全角", 39, 66, "全半角"},
        {"半角", 39, 65, "全半角"},
        {"中英文标点切换", 40, 67, nullptr},
        {"中文标点", 40, 67, "中英文标点切换"},
        {"英文标点", 40, 68, "中英文标点切换"},
        {"设置", 48, 79, nullptr},
        {"软键盘", 41, 69, nullptr},
        {"账户登录", 42, 71, nullptr},
        {"已登录", 42, 71, "账户登录"},
        {"未登录", 42, 70, "账户登录"},
        {"简繁切换", 47, 77, nullptr},
        {"简", 47, 77, "简繁切换"},
        {"繁", 47, 78, "简繁切换"},
        {"全拼双拼切换", 46, 75, nullptr},
        {"全拼", 46, 75, "全拼双拼切换"},
        {"双拼", 46, 76, "全拼双拼切换"},
        {"皮肤面板", 43, 72, nullptr},
        {"符号面板", 44, 73, nullptr},
        {"搜索", 45, 74, nullptr},
    };
    std::vector<QTreeWidgetItem*> nodes;
    // The iterator visits each parent before its children, which is why the list puts every parent
    // ahead of its children.
    for (QTreeWidgetItemIterator it(status->Tree()); *it != nullptr; ++it) {
        nodes.push_back(*it);
    }
    ASSERT_EQ(nodes.size(), std::size(expected));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(nodes[i]->text(0), QString::fromUtf8(expected[i].text));
        QTreeWidgetItem* parent = nodes[i]->parent();
        EXPECT_EQ(
            parent != nullptr ? parent->text(0) : QString(),
            expected[i].parent != nullptr ? QString::fromUtf8(expected[i].parent) : QString());
        // Making the node current is enough to update the selected element and slot that the page
        // reports.
        status->Tree()->setCurrentItem(nodes[i]);
        EXPECT_EQ(status->SelectedElement(), expected[i].elementId);
        EXPECT_EQ(status->SelectedSlot(), expected[i].pictureSlot);
    }
}

TEST_F(StatusTabTest, TheSelectionShowsThePageOfThePart) {
    // A new window starts with the background node selected and its page shown.
    EXPECT_EQ(status->Tree()->currentItem(), status->BackgroundNode()) << "背景 at start";
    EXPECT_TRUE(background()->isVisibleTo(status));
    select("英文");
    EXPECT_TRUE(item()->isVisibleTo(status));
    EXPECT_FALSE(background()->isVisibleTo(status));
    EXPECT_EQ(item()->ElementId(), 38);
    EXPECT_EQ(item()->PictureSlot(), 63);
    EXPECT_EQ(item()->CaptionLabel()->text(), QStringLiteral("英文"));
    EXPECT_EQ(item()->XField()->Value(), head(38).x);
    EXPECT_TRUE(window->SkinChanged()) << "a selection ends with the flag set, rebuilt";

    // -1 takes the next free number; picture 1 gets element 49 and slot 81.
    ASSERT_TRUE(status->AddCustomPicture(-1));
    select("自定义图片1");
    EXPECT_TRUE(custom()->isVisibleTo(status));
    EXPECT_FALSE(item()->isVisibleTo(status));
    EXPECT_EQ(custom()->ElementId(), 49);
    EXPECT_EQ(custom()->PictureSlot(), 81);
    EXPECT_EQ(custom()->CaptionLabel()->text(), QStringLiteral("自定义图片1"));
}

TEST_F(StatusTabTest, FiveCustomPicturesAtMostAndFreedNumbersComeBackLast) {
    for (int i = 0; i < 5; ++i) {
        // Five clicks fill all five numbers. The background node expands, but the new nodes are
        // not selected.
        background()->AddCustomButton()->click();
    }
    EXPECT_EQ(customNodes(), (QStringList{"自定义图片1", "自定义图片2", "自定义图片3",
                                          "自定义图片4", "自定义图片5"}));
    EXPECT_TRUE(status->BackgroundNode()->isExpanded());
    EXPECT_EQ(status->Tree()->currentItem(), status->BackgroundNode()) << "not selected";
    EXPECT_TRUE(services.messages.empty());
    // The sixth click only shows the message, so the count stays at 5.
    background()->AddCustomButton()->click();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("最多只能自定义5张图片。"));
    EXPECT_EQ(services.messages[0].caption, QStringLiteral("澜石输入法皮肤编辑器"));
    EXPECT_EQ(status->CustomCount(), 5);

    // With 1 and 2 in use, clearing 1 and adding again gives 3: never-used numbers first.
    status->ResetStatusPage();
    EXPECT_TRUE(customNodes().isEmpty());
    EXPECT_EQ(status->FreeCustomIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The two adds take indices 0 and 1, which are pictures 1 and 2.
    status->AddCustomPicture(-1);
    status->AddCustomPicture(-1);
    select("自定义图片1");
    // Clearing picture 1 puts index 0 at the end of the free list, giving {2, 3, 4, 0}, so the
    // next add takes index 2 and is named picture 3.
    custom()->ClearButton()->click();
    EXPECT_EQ(customNodes(), QStringList{"自定义图片2"});
    status->AddCustomPicture(-1);
    EXPECT_EQ(customNodes(), (QStringList{"自定义图片2", "自定义图片3"}));
    EXPECT_EQ(status->FreeCustomIndices(), (std::vector<int>{3, 4, 0}));

    // A slot that is no custom picture's, or one in use, gets no node.
    EXPECT_FALSE(status->AddCustomPicture(82));
    EXPECT_FALSE(status->AddCustomPicture(61));
    EXPECT_EQ(status->CustomCount(), 2);
}

TEST_F(StatusTabTest, RemovingNeedsTheClickedNodeToBeThatPicture) {
    status->AddCustomPicture(-1);
    select("中文");
    EXPECT_TRUE(status->RemoveCustomPicture(81)) << "another node: nothing to do";
    EXPECT_EQ(status->CustomCount(), 1);
    // A click beside the nodes leaves no current node.
    window->Tabs()->setCurrentIndex(kTabStatus);
    QTreeWidget* tree = status->Tree();
    // Collapsing leaves empty space under the last top-level row, and the click goes there.
    tree->collapseAll();
    const QRect last = tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1));
    const QPoint below(10, last.bottom() + 4);
    // The click point has to lie inside the viewport and on no item.
    ASSERT_LT(below.y(), tree->viewport()->height());
    ASSERT_EQ(tree->itemAt(below), nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, below);
    // With no current node the removal is refused and the picture stays.
    EXPECT_FALSE(status->RemoveCustomPicture(81));
    EXPECT_EQ(status->CustomCount(), 1);
}

TEST_F(StatusTabTest, TheSelectedModeIsDrawnWithGuidesAroundItsItem) {
    // Both mode states get strips of their own colours, and the reload makes the drawing use them.
    giveStrip(62);
    giveStrip(63);
    status->ReloadStatusPictures(true);
    const PlacementHead mode = head(38);
    // Five pixels inside the mode item, in edit-area coordinates: the bar's origin plus the item's
    // offset.
    const QPoint inside = origin() + QPoint(mode.x + 5, mode.y + 5);
    const struct {
        const char* node;
        int picture;
    } cases[] = {{"英文", 63}, {"中英文切换", 62}, {"中文", 62}, {"英文", 63}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        select(c.node);
        const QImage drawn = editArea();
        // The edit area shows state 0 of the selected mode's picture.
        EXPECT_EQ(pixelOf(drawn, inside.x(), inside.y()), colourOf(c.picture, 0));
        const StatusGuides& guides = status->View().Guides();
        const QPoint at = origin() + QPoint(mode.x, mode.y);
        EXPECT_EQ(guides.left, at.x());
        EXPECT_EQ(guides.right, at.x() + mode.width);
        EXPECT_EQ(guides.top, at.y());
        EXPECT_EQ(guides.bottom, at.y() + mode.height);
        EXPECT_EQ(guides.origin, origin());
        // The vertical guides run the full height, checked near the top and the bottom; the
        // horizontal ones run the full width, checked near the left and right edges.
        EXPECT_EQ(pixelOf(drawn, guides.left, 1), 0xFF00FF00u) << "green";
        EXPECT_EQ(pixelOf(drawn, guides.right, 190), 0xFF00FF00u);
        EXPECT_EQ(pixelOf(drawn, 1, guides.top), 0xFFFF0000u) << "red";
        EXPECT_EQ(pixelOf(drawn, 390, guides.bottom), 0xFFFF0000u);
    }
    // The background records no guides: the item's stay.
    select("背景");
    // Drawing with the background selected leaves the guides the item recorded.
    editArea();
    EXPECT_EQ(status->View().Guides().left, origin().x() + mode.x);
}

TEST_F(StatusTabTest, AStateImportFillsTheStatesNotImportedYetAndRestoreReadsTheStrip) {
    // Element 41 starts hidden, so its imports are disabled until the hide box is cleared.
    select("软键盘");  // hidden in a new skin: show it first
    ASSERT_TRUE(item()->HideCheck()->isChecked());
    item()->HideCheck()->click();
    ASSERT_TRUE(item()->ImportButton(1)->isEnabled());

    // One 22 x 22 picture for state 1; because no state was imported before, all three states take
    // it.
    services.openAnswers = {file("hover.png", pngBytes(22, 22, 0x112233FF))};
    item()->ImportButton(1)->click();
    // The item's import dialog offers no gif filter, unlike the custom picture's.
    EXPECT_EQ(services.openFilters.value(0).contains(QStringLiteral("gif")), false);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(item()->StatePath(k).endsWith(QStringLiteral("hover.png"))) << k;
    }
    EXPECT_EQ(item()->WidthField()->Value(), 22);
    EXPECT_EQ(item()->HeightField()->Value(), 22);
    EXPECT_EQ(head(41).width, 22);
    // The strip is three 22-wide states side by side, so state k has its centre at x = 22k + 11.
    const QImage strip = DecodePicture(document.pictures[69].bytes());
    ASSERT_EQ(strip.size(), QSize(66, 22));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(strip.pixel(22 * k + 11, 11), qRgb(0x11, 0x22, 0x33)) << "state " << k;
    }
    EXPECT_TRUE(item()->RestoreButton()->isEnabled());

    // The next import replaces its own state only.
    services.openAnswers = {file("pressed.png", pngBytes(22, 22, 0x445566FF))};
    item()->ImportButton(2)->click();
    const QImage second = DecodePicture(document.pictures[69].bytes());
    // State 0 keeps the first import's colour, and only state 2 (x 44 to 65) changes.
    EXPECT_EQ(second.pixel(11, 11), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(second.pixel(55, 11), qRgb(0x44, 0x55, 0x66));

    // The page paints the three states from the document.
    const QImage page = item()->grab().toImage();
    // The centre of state 2's box on the grabbed page must show the colour just imported.
    const QPoint pressedBox = item()->StateBox(2).center();
    EXPECT_EQ(page.pixel(pressedBox), qRgb(0x44, 0x55, 0x66));

    // Restore: the built-in 66 x 22 strip, one state 22 wide.
    item()->RestoreButton()->click();
    EXPECT_EQ(item()->WidthField()->Value(), 22);
    EXPECT_EQ(item()->HeightField()->Value(), 22);
    EXPECT_TRUE(item()->StatePath(0).isEmpty());
    EXPECT_FALSE(item()->RestoreButton()->isEnabled());
    EXPECT_NE(DecodePicture(document.pictures[69].bytes()).pixel(55, 11), qRgb(0x44, 0x55, 0x66));

    // A cancelled import changes nothing.
    const std::uint64_t revision = document.pictures[69].revision();
    item()->ImportButton(0)->click();
    EXPECT_EQ(document.pictures[69].revision(), revision);
}

// What the author types, and a state picture imported alone, reach the information tab's status
// bar, which shows the engine's status bar as it was last reloaded from the document.
TEST_F(StatusTabTest, TypedValuesAndEveryStateImportReachTheInformationTab) {
    // Switches to the information tab, redraws and reads the bar's rectangle from the composition
    // at (80, 20), bar.width by bar.height pixels in row order.
    auto statusBarShown = [this] {
        window->Tabs()->setCurrentIndex(kTabInfo);
        window->RedrawPreview();
        const Canvas& surface = window->Renderer().Composition();
        const StatusContext& bar = window->Renderer().StatusBarContext();
        std::vector<std::uint32_t> pixels;
        for (int y = 20; y < 20 + bar.height; ++y) {
            for (int x = 80; x < 80 + bar.width; ++x) {
                pixels.push_back(surface.pixels().argb(x, y));
            }
        }
        return pixels;
    };
    const std::vector<std::uint32_t> before = statusBarShown();
    window->Tabs()->setCurrentIndex(kTabStatus);
    select("中文");
    // The typed digit is added to the field's text, which changes x, so the bar shown must differ.
    QTest::keyClicks(item()->XField()->Edit(), QStringLiteral("5"));
    const std::vector<std::uint32_t> typed = statusBarShown();
    EXPECT_NE(typed, before);

    window->Tabs()->setCurrentIndex(kTabStatus);
    select("中文");
    services.openAnswers = {file("hover.png", pngBytes(22, 22, 0x112233FF))};
    // Only state 1 is imported, yet the bar still changes, because the normal state is filled as
    // well.
    item()->ImportButton(1)->click();  // fills the normal state too
    EXPECT_NE(statusBarShown(), typed);
}

TEST_F(StatusTabTest, HidingAnItemTakesItOutOfThePreviewAndTheFile) {
    giveStrip(62);
    status->ReloadStatusPictures(true);
    select("中英文切换");
    const PlacementHead mode = head(38);
    const QPoint inside = origin() + QPoint(mode.x + 5, mode.y + 5);
    // The item is drawn before it is hidden, so the later inequality shows that hiding is what
    // removed it.
    ASSERT_EQ(pixelOf(editArea(), inside.x(), inside.y()), colourOf(62, 0));

    // Hiding disables the position, size, restore and import controls and clears the item's shown
    // flag; the preview stops drawing it.
    item()->HideCheck()->click();
    EXPECT_FALSE(item()->XField()->isEnabled());
    EXPECT_FALSE(item()->YField()->isEnabled());
    EXPECT_FALSE(item()->WidthField()->isEnabled());
    EXPECT_FALSE(item()->RestoreButton()->isEnabled());
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(item()->ImportButton(k)->isEnabled());
    }
    // Index 0 is this mode item's flag; index 1 belongs to the next item and stays 1.
    EXPECT_EQ(document.statusItemShown[0], 0);
    EXPECT_NE(pixelOf(editArea(), inside.x(), inside.y()), colourOf(62, 0));

    const std::string saved = save("hidden.tdskn");
    SkinDocument reopened;
    ASSERT_TRUE(reopened.loadFromFile(saved));
    EXPECT_EQ(reopened.statusItemShown[0], 0);
    // A hidden item's pictures are not written, so slot 62 reopens with size 0.
    EXPECT_EQ(reopened.openedPictures[62].size, 0u) << "its pictures are left out";
    EXPECT_EQ(reopened.statusItemShown[1], 1);

    item()->HideCheck()->click();
    EXPECT_TRUE(item()->XField()->isEnabled());
    EXPECT_TRUE(item()->YField()->isEnabled());
    EXPECT_TRUE(item()->ImportButton(0)->isEnabled());
    // Showing the item again enables x, y and the imports, but the size fields stay disabled.
    EXPECT_FALSE(item()->WidthField()->isEnabled()) << "only the imports write the size";
    EXPECT_FALSE(item()->HeightField()->isEnabled());
    EXPECT_EQ(pixelOf(editArea(), inside.x(), inside.y()), colourOf(62, 0));
}

TEST_F(StatusTabTest, DraggingAGuideMovesTheItemThroughItsFields) {
    window->Tabs()->setCurrentIndex(kTabStatus);
    select("中文");
    QWidget* area = window->EditAreaWidget();
    // The repaint makes the view compute its guides for the current layout before they are read.
    area->repaint();
    const PlacementHead before = head(38);
    const StatusGuides guides = status->View().Guides();

    // The left guide 5 pixels to the right: x grows by 5.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(guides.left, 100));
    moveMouse(area, QPoint(guides.left + 5, 100), Qt::LeftButton);
    // While the left guide is dragged the hit part is 0; it is 3 for the bottom guide and -1 after
    // the release.
    EXPECT_EQ(window->HitPart(), 0);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(guides.left + 5, 100));
    EXPECT_EQ(head(38).x, before.x + 5);
    EXPECT_EQ(item()->XField()->Value(), before.x + 5);
    EXPECT_EQ(window->HitPart(), -1);
    area->repaint();
    EXPECT_EQ(status->View().Guides().left, guides.left + 5);

    // The bottom guide moves y, not the height.
    const int bottom = status->View().Guides().bottom;
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(30, bottom));
    moveMouse(area, QPoint(30, bottom + 3), Qt::LeftButton);
    // Dragging the bottom guide 3 down adds 3 to y and leaves the height unchanged.
    EXPECT_EQ(window->HitPart(), 3);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(30, bottom + 3));
    EXPECT_EQ(head(38).y, before.y + 3);
    EXPECT_EQ(head(38).height, before.height);

    // Away from every guide a drag moves nothing.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(5, 5));
    moveMouse(area, QPoint(15, 15), Qt::LeftButton);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(head(38).x, before.x + 5);
    EXPECT_EQ(head(38).y, before.y + 3);
}

TEST_F(StatusTabTest, ArrowKeysMoveTheItemAndARunOfThemIsOneStep) {
    window->Tabs()->setCurrentIndex(kTabStatus);
    select("中文");
    QWidget* area = window->EditAreaWidget();
    const PlacementHead before = head(38);
    const SkinHistory& history = window->History().Steps();
    const std::size_t steps = history.undoCount();
    // A plain arrow moves 1 and Shift+arrow moves 10: x ends at +1 +1 −10 = −8 and y at +10 −1 =
    // +9.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int dx, dy;
    } keys[] = {
        {Qt::Key_Right, {}, 1, 0},
        {Qt::Key_Right, {}, 1, 0},
        {Qt::Key_Down, Qt::ShiftModifier, 0, 10},
        {Qt::Key_Left, Qt::ShiftModifier, -10, 0},
        {Qt::Key_Up, {}, 0, -1},
    };
    int x = before.x, y = before.y;
    for (const auto& key : keys) {
        QTest::keyClick(area, key.key, key.modifiers);
        x += key.dx;
        y += key.dy;
        EXPECT_EQ(head(38).x, x) << key.key;
        EXPECT_EQ(head(38).y, y) << key.key;
        EXPECT_EQ(item()->XField()->Value(), x);
        EXPECT_EQ(item()->YField()->Value(), y);
    }
    EXPECT_EQ(head(38).width, before.width);
    // The guides went along.
    area->repaint();
    EXPECT_EQ(status->View().Guides().left, origin(QSize(area->width(), area->height())).x() + x);
    // All five keys came within the pause, so they form a single step.
    EXPECT_EQ(history.undoCount(), steps + 1);
    EXPECT_EQ(history.undoName(), u"拖动参考线");
    // After a pause of a second the next key is a step of its own.
    QTest::qWait(PartKeys::kPauseMs + 100);
    QTest::keyClick(area, Qt::Key_Right);
    EXPECT_EQ(head(38).x, x + 1);
    EXPECT_EQ(history.undoCount(), steps + 2);
    // The first undo takes back the lone key and the second the run of five, back to the start.
    window->History().Undo();
    EXPECT_EQ(head(38).x, x);
    window->History().Undo();
    EXPECT_EQ(head(38).x, before.x);
    EXPECT_EQ(head(38).y, before.y);
    // The background moves with no key.
    select("背景");
    QTest::keyClick(area, Qt::Key_Right);
    // After both undos the count is back to where it began, and a key with the background selected
    // adds no step.
    EXPECT_EQ(history.undoCount(), steps);
}

TEST_F(StatusTabTest, DraggingTheGuideOfACustomPictureMovesThatPicture) {
    file("mark.png", pngBytes(40, 20));
    status->AddCustomPicture(-1);
    // The picture and its 40 x 20 size are set directly in the document, so picture 1 has guides
    // to drag.
    document.importPicture(81, (folder / "mark.png"));
    document.status.customPictures[0].width = 40;
    document.status.customPictures[0].height = 20;
    window->Tabs()->setCurrentIndex(kTabStatus);
    select("自定义图片1");
    QWidget* area = window->EditAreaWidget();
    area->repaint();
    const int top = status->View().Guides().top;
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(30, top));
    moveMouse(area, QPoint(30, top - 4), Qt::LeftButton);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(30, top - 4));
    // Picture 1 starts at y 0, and dragging its top guide up 4 gives −4 in the document and in the
    // field.
    EXPECT_EQ(document.status.customPictures[0].y, -4);
    EXPECT_EQ(custom()->YField()->Value(), -4);
}

TEST_F(StatusTabTest, TheBackgroundSetsTheBarsSizeAndRestorePutsItBack) {
    // The built-in background's size is read before the import, for the restore to be compared
    // with.
    const QSize builtIn = DecodePicture(document.pictures[61].bytes()).size();
    services.openAnswers = {file("bar.png", pngBytes(150, 30, 0x884422FF))};
    background()->ImportButton()->click();
    // The import sets the bar's size to the picture's 150 x 30, with stretch mode 0.
    EXPECT_EQ(document.status.header.width, 150);
    EXPECT_EQ(document.status.header.height, 30);
    EXPECT_EQ(document.status.header.stretch.mode, 0);
    EXPECT_TRUE(background()->RestoreButton()->isEnabled());
    EXPECT_EQ(background()->Well()->ImageSize(), QSize(150, 30));
    // Centred in the edit area.
    const QImage drawn = editArea();
    // In a 400 x 200 area a 150 x 30 bar starts at (125, 85); the corners are checked along with
    // the white pixels just outside them.
    const QPoint at = origin({400, 200}, {150, 30});
    EXPECT_EQ(pixelOf(drawn, at.x(), at.y()), 0xFF884422u);
    EXPECT_EQ(pixelOf(drawn, at.x() - 1, at.y()), kWhitePixel);
    EXPECT_EQ(pixelOf(drawn, at.x() + 149, at.y() + 29), 0xFF884422u);
    EXPECT_EQ(pixelOf(drawn, at.x() + 150, at.y() + 29), kWhitePixel);

    // Selecting the background again keeps the import.
    select("设置");
    select("背景");
    EXPECT_EQ(document.status.header.width, 150);

    background()->RestoreButton()->click();
    EXPECT_EQ(document.status.header.width, builtIn.width());
    EXPECT_EQ(document.status.header.height, builtIn.height());
    EXPECT_FALSE(background()->RestoreButton()->isEnabled());
    EXPECT_EQ(DecodePicture(document.pictures[61].bytes()).size(), builtIn);
}

TEST_F(StatusTabTest, ACustomPictureTakesItsPicturesSizeAndKeepsItsPlaceWhenCleared) {
    status->AddCustomPicture(-1);
    status->AddCustomPicture(-1);
    select("自定义图片1");
    // The custom picture's import accepts a gif; the png imported next replaces it.
    services.openAnswers = {file("mark.gif", gifBytes(1))};
    custom()->ImportButton()->click();
    EXPECT_TRUE(services.openFilters.value(0).contains(QStringLiteral("gif")));
    services.openAnswers = {file("mark.png", pngBytes(40, 20, 0x2266AAFF))};
    custom()->ImportButton()->click();
    const ImageElement& first = document.status.customPictures[0];
    EXPECT_EQ(first.width, 40);
    EXPECT_EQ(first.height, 20);
    // A new picture is placed at x 0, and its included flag goes from 0 to 1.
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(document.pictureIncluded[81], 1);

    select("自定义图片2");
    // Setting the edit's text writes straight through to picture 2's x.
    custom()->XField()->Edit()->setText(QStringLiteral("12"));
    EXPECT_EQ(document.status.customPictures[1].x, 12);

    select("自定义图片1");
    custom()->XField()->Edit()->setText(QStringLiteral("30"));
    // Picture 1 now covers x 30 to 69, so offset (35, 5) lies inside it.
    const QPoint inside = origin() + QPoint(35, 5);
    EXPECT_EQ(pixelOf(editArea(), inside.x(), inside.y()), 0xFF2266AAu);
    custom()->ClearButton()->click();
    EXPECT_EQ(customNodes(), QStringList{"自定义图片2"});
    EXPECT_NE(pixelOf(editArea(), inside.x(), inside.y()), 0xFF2266AAu);
    EXPECT_EQ(document.pictureIncluded[81], 0);
    // Clearing removes the node and the picture, but the element keeps its place and size.
    EXPECT_EQ(first.x, 30);
    EXPECT_EQ(first.width, 40);
}

TEST_F(StatusTabTest, TheCheckSceneShowsNineRowsOfTheModesAndStates) {
    // The three mode slots, the two punctuation slots and the settings slot each get their own
    // colours.
    for (int slot : {62, 63, 64, 67, 68, 79}) {
        giveStrip(slot);
    }
    status->ReloadStatusPictures(true);
    window->Tabs()->setCurrentIndex(kTabCheck);
    // One step of the wizard reaches scene 1, the status scene.
    window->CheckPage()->OnNext();
    ASSERT_EQ(window->WizardScene(), 1);
    const int bgHeight = DecodePicture(document.pictures[61].bytes()).height();
    // The height is 20 on top plus nine rows, each as tall as the bar plus a gap of 20.
    EXPECT_EQ(window->Content().cy, 20 + 9 * (bgHeight + 20));
    const Canvas& shown = window->Renderer().Composition();
    // The rows are blended from (80, 20); each starts at x = 200.
    auto at = [&](int row, int id) {
        const PlacementHead box = head(id);
        return shown.pixels().argb(80 + 200 + box.x + 3,
                                   20 + 20 + row * (bgHeight + 20) + box.y + 3);
    };
    // Rows come in groups of three: the group picks the mode and punctuation slots (the third
    // group shows 68 again), the row within it picks the state, and settings is always slot 79.
    const int modes[3] = {62, 63, 64}, punctuation[3] = {67, 68, 68};
    for (int group = 0; group < 3; ++group) {
        for (int state = 0; state < 3; ++state) {
            const int row = 3 * group + state;
            SCOPED_TRACE(row);
            EXPECT_EQ(at(row, 38), colourOf(modes[group], state));
            EXPECT_EQ(at(row, 40), colourOf(punctuation[group], state));
            EXPECT_EQ(at(row, 48), colourOf(79, state));
        }
    }
    // The pixel just left of where the rows start stays white.
    EXPECT_EQ(shown.pixels().argb(80 + 199, 20 + 20 + 5), kWhitePixel)
        << "nothing left of the rows";
}

TEST_F(StatusTabTest, AnAnimatedBackgroundMovesInTheCheckScene) {
    services.openAnswers = {file("moving.gif", animatedGifBytes(60, 20, 4))};
    background()->ImportButton()->click();
    window->Tabs()->setCurrentIndex(kTabCheck);
    window->CheckPage()->OnNext();
    // Sixty pixels across the first row's bar at y 50, from x 280 to 339.
    auto row = [&] {
        std::vector<std::uint32_t> pixels;
        for (int x = 0; x < 60; ++x) {
            pixels.push_back(window->Renderer().Composition().pixels().argb(280 + x, 50));
        }
        return pixels;
    };
    const std::vector<std::uint32_t> first = row();
    // A redraw alone does not advance the animation.
    window->RedrawPreview();
    EXPECT_EQ(row(), first) << "drawn again, the same frame";
    window->OnAnimationTimer();
    EXPECT_NE(row(), first) << "the animation step, the next frame";
}

// Paint events, however many, show the frame the animation timer reached.
TEST_F(StatusTabTest, TheStatusBarMovesOnTheAnimationTimerOnly) {
    services.openAnswers = {file("moving.gif", animatedGifBytes(60, 20, 4))};
    background()->ImportButton()->click();
    // Repeated paints, and a real paint event, must all give the same frame until the timer ticks.
    const QImage first = editArea();
    EXPECT_EQ(editArea(), first) << "painted again, the same frame";
    window->EditAreaWidget()->repaint();
    EXPECT_EQ(editArea(), first) << "after a paint event, the same frame";
    window->OnAnimationTimer();
    const QImage next = editArea();
    EXPECT_NE(next, first) << "the animation step, the next frame";
    EXPECT_EQ(editArea(), next);
}

TEST_F(StatusTabTest, NewAfterOpenShowsTheNewSkinsStatusBar) {
    services.openAnswers = {file("bar.png", pngBytes(150, 30, 0x884422FF))};
    background()->ImportButton()->click();
    status->AddCustomPicture(-1);
    status->AddCustomPicture(-1);
    select("自定义图片2");
    services.openAnswers = {file("mark.png", pngBytes(40, 20, 0x2266AAFF))};
    custom()->ImportButton()->click();
    // The file has the 150-wide background and picture 2 only.
    const std::string saved = save("opened.tdskn");

    window->OnNew();
    window->OpenFile(QString::fromStdString(saved));
    // Reopening rebuilds the tree with picture 2 alone, so index 1 is taken and the free list is
    // {0, 2, 3, 4}.
    EXPECT_EQ(customNodes(), QStringList{"自定义图片2"}) << "the same tree again";
    EXPECT_EQ(status->FreeCustomIndices(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(window->Renderer().StatusBarContext().width, 150);

    // New from the information tab must also bring the engine's bar back to the built-in size.
    window->Tabs()->setCurrentIndex(kTabInfo);
    window->OnNew();
    EXPECT_TRUE(customNodes().isEmpty());
    const QSize builtIn = DecodePicture(document.pictures[61].bytes()).size();
    EXPECT_EQ(document.status.header.width, builtIn.width());
    const StatusContext& bar = window->Renderer().StatusBarContext();
    EXPECT_EQ(bar.width, builtIn.width());
    EXPECT_EQ(bar.height, builtIn.height());
    // A pixel inside the bar's area no longer shows the imported colour.
    EXPECT_NE(window->Renderer().Composition().pixels().argb(80 + 10, 20 + 10), 0xFF884422u);
}

// On a screen of finer pixels (the scaled run sets QT_SCALE_FACTOR=2) the bar is drawn at the
// engine's size and a guide follows the pointer, whatever the ratio of pixels to skin units.
class HighDpiStatusTest : public StatusTabTest {
protected:
    // The screen's ratio is used before the base SetUp builds the window; TearDown goes back to
    // the default DPI only after the window is gone.
    void SetUp() override {
        ratio = UseScreenDpi(QGuiApplication::primaryScreen());
        StatusTabTest::SetUp();
    }
    void TearDown() override {
        StatusTabTest::TearDown();
        testing::useDefaultDpi();
    }
    double ratio = 1.0;
};

TEST_F(HighDpiStatusTest, TheBarHasTheEnginesSizeAndAGuideFollowsThePointer) {
    // scale turns skin units into device pixels, and ratio turns window units into device pixels.
    const double scale = CDPI::Instance().Factor(false);
    window->Tabs()->setCurrentIndex(kTabStatus);
    select("中文");
    QWidget* area = window->EditAreaWidget();
    area->repaint();
    const PlacementHead before = head(38);
    const StatusGuides guides = status->View().Guides();
    // The guides are in device pixels. With ratio 2, scale 2 and an area 500 wide: 1000 pixels, so
    // the origin is (1000 − 256) / 2 = 372.
    const int width = int(area->width() * ratio);
    EXPECT_EQ(guides.origin.x(), (width - int(128 * scale)) / 2);
    EXPECT_EQ(guides.left, guides.origin.x() + int(before.x * scale));
    EXPECT_EQ(guides.right - guides.left, int(before.width * scale));

    // Ten window units to the right, in two moves.
    const QPoint grab(int(guides.left / ratio), 100);
    QTest::mousePress(area, Qt::LeftButton, {}, grab);
    moveMouse(area, grab + QPoint(4, 0), Qt::LeftButton);
    moveMouse(area, grab + QPoint(10, 0), Qt::LeftButton);
    QTest::mouseRelease(area, Qt::LeftButton, {}, grab + QPoint(10, 0));
    const int moved = head(38).x - before.x;
    // Ten window units are 10 × ratio device pixels, or 10 × ratio / scale skin units: 10 when
    // both are 2.
    EXPECT_EQ(moved, int(10 * ratio / scale));
    area->repaint();
    const int pointer = int((grab.x() + 10) * ratio);
    // The guide may trail the pointer by up to one skin unit, because x is held in whole units.
    EXPECT_LE(std::abs(status->View().Guides().left - pointer), int(scale) + 1);
}

// Every control says what its label says, and assistive technology reaches the tree's nodes.
TEST_F(StatusTabTest, ControlsAreNamedByTheirLabels) {
    // Adds a picture, so the tree has a custom picture node for the walk below to reach.
    status->AddCustomPicture(-1);
    for (QWidget* page : {static_cast<QWidget*>(item()), static_cast<QWidget*>(background()),
                          static_cast<QWidget*>(custom())}) {
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty()) {
                continue;  // the spin arrows
            }
            QAccessibleInterface* named = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(named, nullptr);
            EXPECT_EQ(named->text(QAccessible::Name), button->text());
        }
    }
    const std::pair<NumberField*, const char*> fields[] = {
        {item()->XField(), "X轴"},      {item()->YField(), "Y轴"},
        {item()->WidthField(), "宽度"}, {item()->HeightField(), "高度"},
        {custom()->XField(), "X轴"},    {custom()->YField(), "Y轴"}};
    for (const auto& [field, label] : fields) {
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(field->Edit());
        EXPECT_EQ(named->text(QAccessible::Name), QString::fromUtf8(label));
    }
    QStringList reached;
    // Walks the accessible tree to every depth and collects the name of each tree item; expanding
    // first makes the child nodes reachable.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child->role() == QAccessible::TreeItem) {
                reached << child->text(QAccessible::Name);
            }
            walk(child);
        }
    };
    status->Tree()->expandAll();
    walk(QAccessible::queryAccessibleInterface(status->Tree()));
    for (const char* text : {"背景", "自定义图片1", "中英文切换", "英文", "搜索"}) {
        EXPECT_TRUE(reached.contains(QString::fromUtf8(text))) << text;
    }
}

}  // namespace
}  // namespace tandel::testing
