// The Edit menu's undo and redo on the editor's own pages: every kind of edit taken back and
// made again exactly, as the saved file shows; typing and dragging as one step each; the menu
// items; the history across New, Open and Save; and the pages, trees, picture caches, node
// and tab after an undo.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <ostream>

#include "DlgInputFocusBg.h"
#include "DlgInputSelfImage.h"
#include "DlgInputWindowArea.h"
#include "DlgInputWindowBox.h"
#include "DlgInputWindowPageTurn.h"
#include "DlgSkinFont.h"
#include "DlgSkinInfo.h"
#include "DlgSkinStatus.h"
#include "DlgStatusBackG.h"
#include "DlgStatusItemIcon.h"
#include "DlgStatusSelfImage.h"
#include "EditHistory.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "SkinFileReader.h"
#include "StampingPage.h"
#include "WindowTabFixture.h"

namespace tandel {
namespace {

using testing::WindowTabFixture;

// Members this class uses but does not declare, such as window, document, folder, services, page,
// pick and showTab, come from WindowTabFixture. The helpers below drive the same QActions the Edit
// menu shows and judge every edit by the bytes a saved file holds rather than by widget state.
class UndoRedoTest : public WindowTabFixture {
protected:
    // The payload (sections and pictures) of the skin written to a file now.
    std::vector<std::uint8_t> savedPayload() {
        // The document is stamped the same way, with Apply expected to return 1, before every
        // save, so two payloads compare equal only when the edit itself was taken back.
        StampingPage stamp(&document);
        EXPECT_EQ(stamp.Apply(), 1);
        // Each call writes a fresh file, saved1.tdskn, then saved2.tdskn and so on, so no snapshot
        // reads a file another call wrote.
        const std::filesystem::path path = folder / ("saved" + std::to_string(++saves_) + ".tdskn");
        EXPECT_TRUE(document.saveToFile(path));
        // Reading the file back through openSkinFile compares what a reader sees, not the editor's
        // in-memory document.
        std::optional<OpenedSkinFile> file = openSkinFile(path, nullptr);
        EXPECT_TRUE(file.has_value());
        // After a failed save or open the EXPECTs above have already failed; an empty vector is
        // returned so the test goes on comparing instead of dereferencing an empty optional.
        return file ? *file->contents.payload : std::vector<std::uint8_t>{};
    }
    QAction* undoItem() const { return window->History().UndoAction(); }
    QAction* redoItem() const { return window->History().RedoAction(); }
    void undo() const { undoItem()->trigger(); }
    void redo() const { redoItem()->trigger(); }
    // Counts only undo entries; tests read it before and after an action to prove that action made
    // exactly one step.
    std::size_t steps() const { return window->History().Steps().undoCount(); }
    // Focus comes first because moving the focus between fields is what ends a typing step.
    // Selecting all makes the keys replace the text: a field showing 4 given "12" ends at 12, not
    // 412.
    static void type(NumberField* field, const QString& text) {
        field->Edit()->setFocus();
        field->Edit()->selectAll();
        QTest::keyClicks(field->Edit(), text);
    }
    QString path(const std::string& name) const {
        return QString::fromStdString((folder / name).string());
    }
    // dynamic_cast yields null if the page at kTabStatus is another type; callers dereference the
    // result directly.
    CDlgSkinStatus* status() const {
        return dynamic_cast<CDlgSkinStatus*>(window->Page(kTabStatus));
    }
    // ASSERT_NE inside a void helper returns only from the helper, so the calling test carries on
    // after a missing node.
    void selectStatus(const char* text) {
        QTreeWidgetItem* item = status()->Node(QString::fromUtf8(text));
        ASSERT_NE(item, nullptr) << text;
        status()->Tree()->setCurrentItem(item);
    }
    // A picture of the horizontal window's first custom picture, its node picked.
    void addCustomPicture() {
        // The node must exist and be picked before the custom picture page's add button has
        // anything to act on; the file answer is queued before the click that asks for it.
        backgroundPage()->AddCustomButton()->click();
        pick(QStringLiteral("自定义图片1"));
        services.openAnswers = {pictureFile("leaf.png", 30, 20)};
        page()->CustomPicturePage()->AddButton()->click();
    }

    // Numbers the files savedPayload writes; starts at zero for each test.
    int saves_ = 0;
};

// One kind of edit: how the editor is set up for it, the edit, and the step's name.
class EveryEditTest;
// prepare runs after the tab is shown and before the baseline snapshot, so its own steps are
// neither counted nor compared; edit must make exactly one step, named by step in both menu texts.
struct EditCase {
    const char* id;
    int tab;
    std::function<void(EveryEditTest&)> prepare;
    std::function<void(EveryEditTest&)> edit;
    const char16_t* step;
};

// Test listings name the case rather than dumping its bytes.
void PrintTo(const EditCase& edit, std::ostream* out) {
    *out << edit.id;
}

// The table's lambdas are free code taking the fixture by reference, so the protected helpers they
// call are made public here.
class EveryEditTest : public UndoRedoTest, public ::testing::WithParamInterface<EditCase> {
public:
    // The fixture's protected helpers, for the table.
    using UndoRedoTest::addCustomPicture;
    using UndoRedoTest::backgroundPage;
    using UndoRedoTest::drag;
    using UndoRedoTest::folder;
    using UndoRedoTest::page;
    using UndoRedoTest::pick;
    using UndoRedoTest::pictureFile;
    using UndoRedoTest::selectStatus;
    using UndoRedoTest::services;
    using UndoRedoTest::status;
    using UndoRedoTest::type;
    using UndoRedoTest::window;
};

// For cases whose edit works on the freshly shown tab as it is.
void noPreparation(EveryEditTest&) {}

// The ids become test names, so each must be unique and use only letters, digits and underscores.
const EditCase kEdits[] = {
    {"BackgroundImported", kTabHorizontal, noPreparation,
     [](EveryEditTest& e) {
         e.services.openAnswers = {e.pictureFile("bg.png", 120, 50)};
         e.backgroundPage()->ImportButton()->click();
     },
     u"导入背景图片"},
    {"StretchBandTyped", kTabHorizontal, noPreparation,
     [](EveryEditTest& e) {
         e.type(e.backgroundPage()->StretchField(CDlgInPutWindowBg::kTop), QStringLiteral("12"));
     },
     u"修改拉伸区域上端"},
    {"FillModeChosen", kTabHorizontal, noPreparation,
     [](EveryEditTest& e) { e.backgroundPage()->FillModeList()->setCurrentIndex(1); },
     u"修改拉伸方式"},
    {"SplitLineSwitchedOn", kTabHorizontal, noPreparation,
     [](EveryEditTest& e) { e.backgroundPage()->SplitLineCheck()->click(); }, u"启用分割线"},
    {"StretchGuideDragged", kTabHorizontal, noPreparation,
     [](EveryEditTest& e) {
         // The area is rendered with grab before its width and height are read.
         QWidget* area = e.window->EditAreaWidget();
         area->grab();
         // The new skin's 36 x 63 background is centred; its left band is 4 wide.
         const int left = (area->width() - 36) / 2, middle = area->height() / 2;
         // With an area 200 wide, left is (200 - 36) / 2 = 82, so the press lands at x 86 on the
         // left band's guide and is moved by QPoint(10, 0).
         e.drag(area, QPoint(left + 4, middle), QPoint(10, 0), 3);
     },
     u"拖动参考线"},
    {"MarginTyped", kTabHorizontal, [](EveryEditTest& e) { e.pick(QStringLiteral("候选框")); },
     [](EveryEditTest& e) {
         // The margin field belongs to the node picked in prepare; picking it there keeps the pick
         // out of the step under test.
         e.type(e.page()->AreaPage()->MarginField(CDlgInputWindowArea::kTop), QStringLiteral("25"));
     },
     u"修改上边预留"},
    {"ToolboxImported", kTabHorizontal,
     [](EveryEditTest& e) {
         e.pick(QStringLiteral("工具箱"));
         // Turning the toolbox on happens in prepare, so the import alone is the step compared.
         e.page()->ToolboxPage()->ShowCheck()->click();
     },
     [](EveryEditTest& e) {
         e.services.openAnswers = {e.pictureFile("box.png", 40, 20)};
         e.page()->ToolboxPage()->ImportButton()->click();
     },
     u"导入工具箱图片"},
    {"PageTurnAligned", kTabVertical, [](EveryEditTest& e) { e.pick(QStringLiteral("左翻页"), 4); },
     [](EveryEditTest& e) { e.page(4)->PageTurnPage()->AlignmentList()->setCurrentIndex(4); },
     u"修改翻页按钮对齐"},
    {"CustomPictureAdded", kTabHorizontal,
     [](EveryEditTest& e) {
         // Adding the node is a step of its own, so it is done in prepare and the step under test
         // is the picture import only.
         e.backgroundPage()->AddCustomButton()->click();
         e.pick(QStringLiteral("自定义图片1"));
     },
     [](EveryEditTest& e) {
         e.services.openAnswers = {e.pictureFile("leaf.png", 30, 20)};
         e.page()->CustomPicturePage()->AddButton()->click();
     },
     u"添加自定义图片"},
    {"CustomPictureCleared", kTabHorizontal, [](EveryEditTest& e) { e.addCustomPicture(); },
     [](EveryEditTest& e) { e.page()->CustomPicturePage()->ClearButton()->click(); },
     u"清除自定义图片"},
    {"FocusBackgroundImported", kTabHorizontal,
     [](EveryEditTest& e) { e.pick(QStringLiteral("焦点候选背景")); },
     [](EveryEditTest& e) {
         e.services.openAnswers = {e.pictureFile("focus.png", 40, 20)};
         e.page()->FocusBackgroundPage()->ImportButton()->click();
     },
     u"导入焦点候选背景"},
    {"FocusBackgroundCleared", kTabVertical,
     [](EveryEditTest& e) {
         // A focus background is imported in prepare so that the clear has something to take away.
         e.pick(QStringLiteral("焦点候选背景"), 4);
         e.services.openAnswers = {e.pictureFile("focus.png", 40, 20)};
         e.page(4)->FocusBackgroundPage()->ImportButton()->click();
     },
     [](EveryEditTest& e) { e.page(4)->FocusBackgroundPage()->ClearButton()->click(); },
     u"清除焦点候选背景"},
    {"StatusItemHidden", kTabStatus, [](EveryEditTest& e) { e.selectStatus("全半角"); },
     [](EveryEditTest& e) { e.status()->ItemPage()->HideCheck()->click(); }, u"隐藏状态栏按钮"},
    {"StatusItemMoved", kTabStatus, [](EveryEditTest& e) { e.selectStatus("中文"); },
     [](EveryEditTest& e) { e.type(e.status()->ItemPage()->XField(), QStringLiteral("30")); },
     u"修改X轴"},
    {"StatusBackgroundImported", kTabStatus, noPreparation,
     [](EveryEditTest& e) {
         e.services.openAnswers = {e.pictureFile("bar.png", 150, 30)};
         e.status()->BackgroundPage()->ImportButton()->click();
     },
     u"导入状态栏背景"},
    {"StatusCustomPictureImported", kTabStatus,
     [](EveryEditTest& e) {
         // The status node is added and picked in prepare, leaving the import as the only step.
         e.status()->BackgroundPage()->AddCustomButton()->click();
         e.selectStatus("自定义图片1");
     },
     [](EveryEditTest& e) {
         e.services.openAnswers = {e.pictureFile("dot.png", 12, 12)};
         e.status()->CustomPage()->ImportButton()->click();
     },
     u"导入自定义图片"},
    {"FontSizeChosen", kTabFont, noPreparation,
     [](EveryEditTest& e) {
         auto* font = dynamic_cast<CDlgSkinFont*>(e.window->Page(kTabFont));
         // Index 3 is chosen, a size different from the one shown when the tab opens.
         font->SizeList()->setCurrentIndex(3);
     },
     u"修改字体大小"},
    {"ColourPicked", kTabFont, noPreparation,
     [](EveryEditTest& e) {
         // The queued colour is what the swatch's click receives as the picked colour.
         e.services.pickedColour = QColor(10, 20, 30);
         dynamic_cast<CDlgSkinFont*>(e.window->Page(kTabFont))
             ->Swatch(CDlgSkinFont::kPinyin)
             ->click();
     },
     u"修改拼音串颜色"},
    {"PreviewPictureImported", kTabInfo, noPreparation,
     [](EveryEditTest& e) {
         e.services.openAnswers = {e.pictureFile("preview.png", 96, 72)};
         // The import is started through OnImport(0) directly rather than a button.
         dynamic_cast<CDlgSkinInfo*>(e.window->Page(kTabInfo))->OnImport(0);
     },
     u"导入预览图"},
};

TEST_P(EveryEditTest, UndoTakesTheEditBackAndRedoMakesItAgainExactly) {
    const EditCase& c = GetParam();
    showTab(c.tab);
    // Preparation runs before the step count and baseline, so any steps it makes are outside the
    // comparison.
    c.prepare(*this);
    const std::size_t stepsBefore = steps();
    const std::vector<std::uint8_t> before = savedPayload();

    c.edit(*this);
    // ASSERT stops the case here, since undo and redo below would act on the wrong step if the
    // edit made none or several.
    ASSERT_EQ(steps(), stepsBefore + 1) << "one step";
    EXPECT_EQ(undoItem()->text(),
              QStringLiteral("撤销 %1 (Ctrl+Z)").arg(QString::fromUtf16(c.step)));
    const std::vector<std::uint8_t> edited = savedPayload();
    // Without this check an edit that changed nothing in the file would pass every comparison
    // below trivially.
    ASSERT_NE(edited, before) << "the edit shows in the file";

    undo();
    // The whole payload must match the baseline byte for byte, sections and pictures alike.
    EXPECT_EQ(savedPayload(), before);
    EXPECT_EQ(redoItem()->text(),
              QStringLiteral("重做 %1 (Ctrl+Y)").arg(QString::fromUtf16(c.step)));
    // Undo brings the window back to the edit's tab.
    EXPECT_EQ(window->CurrentTab(), c.tab);
    redo();
    EXPECT_EQ(savedPayload(), edited);
    // A second undo after the redo shows the step can be taken back more than once.
    undo();
    EXPECT_EQ(savedPayload(), before) << "and back again";
}

// The generator names each instance by its id, for example
// Edits/EveryEditTest.UndoTakesTheEditBackAndRedoMakesItAgainExactly/BackgroundImported.
INSTANTIATE_TEST_SUITE_P(Edits, EveryEditTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& edit) {
                             return std::string(edit.param.id);
                         });

TEST_F(UndoRedoTest, TheEditMenuNamesTheStepAndIsDisabledWithoutOne) {
    const QList<QAction*> menus = window->menuBar()->actions();
    // The Edit menu is the second of exactly four top-level menus.
    ASSERT_EQ(menus.size(), 4);  // 文件, 编辑, 视图, 帮助
    EXPECT_EQ(menus[1]->text(), QStringLiteral("编辑(&E)"));
    // The Edit menu holds just the two history actions, undo before redo.
    EXPECT_EQ(menus[1]->menu()->actions(), (QList<QAction*>{undoItem(), redoItem()}));
    // With an empty history neither text carries a step name and both items are disabled.
    EXPECT_EQ(undoItem()->text(), QStringLiteral("撤销 (Ctrl+Z)"));
    EXPECT_FALSE(undoItem()->isEnabled());
    EXPECT_EQ(redoItem()->text(), QStringLiteral("重做 (Ctrl+Y)"));
    EXPECT_FALSE(redoItem()->isEnabled());

    services.openAnswers = {pictureFile("bg.png", 120, 50)};
    backgroundPage()->ImportButton()->click();
    EXPECT_EQ(undoItem()->text(), QStringLiteral("撤销 导入背景图片 (Ctrl+Z)"));
    EXPECT_TRUE(undoItem()->isEnabled());
    EXPECT_FALSE(redoItem()->isEnabled());

    // The keys work wherever the focus is, also in a number field, whose own undo gives way.
    NumberField* field = backgroundPage()->StretchField(CDlgInPutWindowBg::kLeft);
    field->Edit()->setFocus();
    // Ctrl+Z in the number field goes to the history instead of the line edit's own undo: the
    // import is taken back while the field's stretch value stays 4.
    QTest::keyClick(field->Edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.comboH.header.stretch.left, 4);
    // After the undo the picture at index 9 still has bytes but is not owned; after the redo below
    // it is owned again.
    EXPECT_TRUE(document.pictures[9].bytes().data() != nullptr && !document.pictures[9].owned());
    EXPECT_EQ(undoItem()->text(), QStringLiteral("撤销 (Ctrl+Z)"));
    EXPECT_FALSE(undoItem()->isEnabled());
    EXPECT_EQ(redoItem()->text(), QStringLiteral("重做 导入背景图片 (Ctrl+Y)"));
    EXPECT_TRUE(redoItem()->isEnabled());
    QTest::keyClick(field->Edit(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(document.pictures[9].owned());
    QTest::keyClick(field->Edit(), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z again takes the import back, and Ctrl+Shift+Z on the window brings it back.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(document.pictures[9].owned()) << "Ctrl+Shift+Z redoes too";
    // With nothing left to redo, Ctrl+Y leaves the picture as it is.
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(document.pictures[9].owned()) << "nothing more to redo";
}

TEST_F(UndoRedoTest, TypingIntoOneFieldIsOneStepUntilTheFocusMovesOn) {
    pick(QStringLiteral("候选框"));
    NumberField* top = page()->AreaPage()->MarginField(CDlgInputWindowArea::kTop);
    NumberField* bottom = page()->AreaPage()->MarginField(CDlgInputWindowArea::kBottom);
    // Kept for the last undo, which must restore it exactly.
    const std::uint16_t original = document.comboH.candText.marginTop;
    type(top, QStringLiteral("123"));
    ASSERT_EQ(document.comboH.candText.marginTop, 123);
    // The spin adds one, 123 becoming 124, and is merged into the typing step of the same field.
    top->Spin(1);
    EXPECT_EQ(steps(), 1u) << "keys and spins of one field";
    EXPECT_EQ(undoItem()->text(), QStringLiteral("撤销 修改上边预留 (Ctrl+Z)"));

    // Leaving for the bottom field and coming back makes two more steps, three in all.
    type(bottom, QStringLiteral("9"));
    type(top, QStringLiteral("7"));
    EXPECT_EQ(steps(), 3u) << "the focus went to another field and came back";

    // Only the "7" typed after coming back is taken back, leaving 124 from the first step.
    undo();
    EXPECT_EQ(document.comboH.candText.marginTop, 124);
    EXPECT_EQ(top->Edit()->text(), QStringLiteral("124")) << "the field shows the document";
    undo();
    // The field's text is refreshed from the document, not left as typed.
    EXPECT_EQ(bottom->Edit()->text(), QString::number(document.comboH.candText.marginBottom));
    // The third undo takes back the first step, typing and spin together, and empties the history.
    undo();
    EXPECT_EQ(document.comboH.candText.marginTop, original);
    EXPECT_EQ(top->Edit()->text(), QString::number(original));
    EXPECT_FALSE(undoItem()->isEnabled());
}

TEST_F(UndoRedoTest, NewAndOpenClearTheHistoryAndSaveKeepsIt) {
    services.openAnswers = {pictureFile("bg.png", 120, 50)};
    backgroundPage()->ImportButton()->click();
    // The information page's fields as an author fills them in before the first save.
    auto* information = dynamic_cast<CDlgSkinInfo*>(window->Page(kTabInfo));
    // setText on these fields makes no step: after the save steps() is still 1, the import alone.
    information->NameField()->setText(QStringLiteral("水墨"));
    information->AuthorField()->setText(QStringLiteral("李白"));
    information->EmailField()->setText(QStringLiteral("libai@tang.com"));
    services.saveAnswers = {path("ink.tdskn")};
    // The save dialog answers with the queued path.
    window->OnSave();
    ASSERT_TRUE(window->SaveSucceeded());
    // Saving keeps the history.
    EXPECT_EQ(steps(), 1u);
    // Undo after the save takes back the import but not the information fields.
    undo();
    EXPECT_FALSE(document.pictures[9].owned());
    EXPECT_EQ(fixedText(document.header.name), u"水墨") << "the saved information stays";
    EXPECT_EQ(information->NameField()->text(), QStringLiteral("水墨"));
    redo();

    // Opening a file empties both undo and redo.
    window->OpenFile(path("ink.tdskn"));
    EXPECT_FALSE(undoItem()->isEnabled());
    EXPECT_FALSE(redoItem()->isEnabled());
    // An edit after opening starts the history at one step.
    backgroundPage()->SplitLineCheck()->click();
    EXPECT_EQ(steps(), 1u);
    // New empties the history and the undo text loses its step name.
    window->OnNew();
    EXPECT_FALSE(undoItem()->isEnabled());
    EXPECT_EQ(undoItem()->text(), QStringLiteral("撤销 (Ctrl+Z)"));
}

TEST_F(UndoRedoTest, UndoAfterOpenRestoresTheFilesPictures) {
    // A skin with a custom picture is stamped and saved directly, then opened, so its pictures
    // come from the file.
    addCustomPicture();
    StampingPage stamp(&document);
    ASSERT_EQ(stamp.Apply(), 1);
    ASSERT_TRUE(document.saveToFile(folder / "leaf.tdskn"));
    window->OpenFile(path("leaf.tdskn"));
    // The payload right after opening is the baseline the three undos must return to.
    const std::vector<std::uint8_t> opened = savedPayload();
    pick(QStringLiteral("自定义图片1"));
    // Three steps follow: clearing the custom picture, importing a background and restoring it.
    page()->CustomPicturePage()->ClearButton()->click();
    pick(QStringLiteral("背景"));
    services.openAnswers = {pictureFile("bg.png", 120, 50)};
    backgroundPage()->ImportButton()->click();
    backgroundPage()->RestoreButton()->click();
    // One undo per step above, in reverse order.
    undo();
    undo();
    undo();
    EXPECT_EQ(savedPayload(), opened) << "the pictures borrowed from the opened file are back";
    // Clearing the picture did not remove its node, so the node is still under 背景.
    EXPECT_EQ(childTexts(QStringLiteral("背景")), QStringList{"自定义图片1"});
}

TEST_F(UndoRedoTest, ThePickedNodeAndTheTabStay) {
    addCustomPicture();
    pick(QStringLiteral("候选框"));
    type(page()->AreaPage()->MarginField(CDlgInputWindowArea::kLeft), QStringLiteral("8"));
    // The undo takes back only the margin typed at 375.
    undo();
    EXPECT_EQ(window->CurrentTab(), kTabHorizontal);
    ASSERT_TRUE(page()->SelectedNode());
    // The picked node, the current tree item and the shown page are kept as they were before the
    // undo.
    EXPECT_EQ(*page()->SelectedNode(), (CDlgInPutWindow::Node{4, -1}));
    EXPECT_EQ(page()->VisibleTree()->currentItem()->text(0), QStringLiteral("候选框"));
    EXPECT_EQ(page()->ShownPage(), page()->AreaPage());
    EXPECT_EQ(childTexts(QStringLiteral("背景")), QStringList{"自定义图片1"});

    // The custom picture's node stays with the step that added its picture taken back, and
    // goes with the step that added the node; its page with it.
    pick(QStringLiteral("自定义图片1"));
    // Undoing the picture import keeps the node and its page.
    undo();
    EXPECT_EQ(childTexts(QStringLiteral("背景")), QStringList{"自定义图片1"});
    EXPECT_EQ(page()->ShownPage(), page()->CustomPicturePage());
    // Undoing the node's own step removes it; the pick moves to Node{-1, 9} and the background
    // page is shown.
    undo();
    EXPECT_TRUE(childTexts(QStringLiteral("背景")).isEmpty());
    EXPECT_EQ(*page()->SelectedNode(), (CDlgInPutWindow::Node{-1, 9}));
    EXPECT_EQ(page()->ShownPage(), backgroundPage());
    redo();
    EXPECT_EQ(childTexts(QStringLiteral("背景")), QStringList{"自定义图片1"});
    // The five numbers 0 to 4 start free; the restored node takes 0, leaving 1 to 4.
    EXPECT_EQ(page()->Numbers(9).Free(), (std::vector<int>{1, 2, 3, 4}));
    redo();

    // On the split layout the picked node of the split tree stays.
    page()->LayoutButton(1)->click();
    pick(QStringLiteral("候选框背景"));
    backgroundPage()->FillModeList()->setCurrentIndex(1);
    // Undoing the fill mode keeps split flag 1 and the split tree's pick, and sets the list back
    // to index 0.
    undo();
    EXPECT_EQ(page()->SplitFlag(), 1);
    EXPECT_EQ(*page()->SelectedNode(), (CDlgInPutWindow::Node{-2, 12}));
    EXPECT_EQ(backgroundPage()->FillModeList()->currentIndex(), 0);
}

TEST_F(UndoRedoTest, TheStatusTabFollowsWithItsTreeAndPictures) {
    showTab(kTabStatus);
    status()->BackgroundPage()->AddCustomButton()->click();
    selectStatus("自定义图片1");
    services.openAnswers = {pictureFile("dot.png", 12, 12)};
    status()->CustomPage()->ImportButton()->click();
    // The picture cache now holds an entry for custom(81).
    ASSERT_NE(status()->View().Pictures().custom(81), nullptr);
    selectStatus("背景");
    services.openAnswers = {pictureFile("bar.png", 150, 30)};
    status()->BackgroundPage()->ImportButton()->click();
    // The imported 150 x 30 picture is shown and restore becomes possible.
    EXPECT_EQ(status()->BackgroundPage()->Well()->ImageSize(), QSize(150, 30));
    EXPECT_TRUE(status()->BackgroundPage()->RestoreButton()->isEnabled());

    // The custom node is picked so the undo can be seen to keep the current item.
    selectStatus("自定义图片1");
    undo();
    EXPECT_EQ(window->CurrentTab(), kTabStatus);
    EXPECT_EQ(status()->Tree()->currentItem()->text(0), QStringLiteral("自定义图片1"));
    // The well, the restore button, the picture cache and the document header all return to the
    // 128-wide background together.
    EXPECT_EQ(status()->BackgroundPage()->Well()->ImageSize(), QSize(128, 27));
    EXPECT_FALSE(status()->BackgroundPage()->RestoreButton()->isEnabled());
    EXPECT_EQ(status()->View().Pictures().background()->GetWidth(), 128) << "the picture cache";
    EXPECT_EQ(document.status.header.width, 128);

    // Undoing the custom picture import keeps the node but empties its cache entry.
    undo();
    EXPECT_EQ(status()->CustomCount(), 1) << "the node stays without its picture";
    EXPECT_EQ(status()->View().Pictures().custom(81), nullptr);
    // Undoing the node's step removes it, and the current item falls back to the background node.
    undo();
    EXPECT_EQ(status()->CustomCount(), 0);
    EXPECT_EQ(status()->Tree()->currentItem(), status()->BackgroundNode());
    // Redos replay in order: the node first, still without a picture, then its picture, then the
    // background.
    redo();
    EXPECT_EQ(status()->CustomCount(), 1);
    EXPECT_EQ(status()->View().Pictures().custom(81), nullptr);
    redo();
    EXPECT_NE(status()->View().Pictures().custom(81), nullptr);
    redo();
    EXPECT_EQ(status()->View().Pictures().background()->GetWidth(), 150);
    EXPECT_TRUE(status()->BackgroundPage()->RestoreButton()->isEnabled());
}

// The custom picture nodes of a window tab and of the status tab, as the author adds and
// removes them: on each tab, an edit that changes something else, how to add a node and how
// to remove the one picked, the nodes shown and the numbers free.
class CustomNodeUndoTest;
// what names the test instance; otherEdit makes one step that touches no custom node.
struct CustomNodeTab {
    const char* what;
    int tab;
    std::function<void(CustomNodeUndoTest&)> otherEdit;
};

// The table's lambdas are free code, so the helpers they call are made public.
class CustomNodeUndoTest : public UndoRedoTest, public ::testing::WithParamInterface<CustomNodeTab> {
public:
    // The fixture's protected helpers, for the table.
    using UndoRedoTest::page;
    using UndoRedoTest::pick;
    using UndoRedoTest::selectStatus;
    using UndoRedoTest::showTab;
    using UndoRedoTest::status;
    using UndoRedoTest::type;

protected:
    bool statusTab() const { return GetParam().tab == kTabStatus; }
    void add() {
        if (statusTab()) {
            status()->BackgroundPage()->AddCustomButton()->click();
        } else {
            backgroundPage()->AddCustomButton()->click();
        }
    }
    // Clearing a node that has no picture removes the node itself, as
    // FreedNumbersKeepTheirOrderThroughUndo shows.
    void removeNode(const char* text) {
        if (statusTab()) {
            selectStatus(text);
            status()->CustomPage()->ClearButton()->click();
        } else {
            pick(QString::fromUtf8(text));
            page()->CustomPicturePage()->ClearButton()->click();
        }
    }
    // The window tab reads the children of 背景; the status tab walks its background node's children
    // in order.
    QStringList nodes() const {
        if (!statusTab()) {
            return childTexts(QStringLiteral("背景"));
        }
        QStringList texts;
        for (int i = 0; i < status()->BackgroundNode()->childCount(); ++i) {
            texts << status()->BackgroundNode()->child(i)->text(0);
        }
        return texts;
    }
    // Returned in order, since tests compare the exact sequence of free numbers.
    std::vector<int> freeNumbers() const {
        return statusTab() ? status()->FreeCustomIndices() : page()->Numbers(9).Free();
    }
    void otherEdit() { GetParam().otherEdit(*this); }
};

void PrintTo(const CustomNodeTab& tab, std::ostream* out) {
    *out << tab.what;
}

const CustomNodeTab kCustomNodeTabs[] = {
    {"WindowTab", kTabHorizontal,
     [](CustomNodeUndoTest& e) {
         // The pick moves to 候选框 so the margin field exists to type into.
         e.showTab(kTabHorizontal);
         e.pick(QStringLiteral("候选框"));
         NumberField* left = e.page()->AreaPage()->MarginField(CDlgInputWindowArea::kLeft);
         // Typing the current value plus one makes a real change: a margin of 5 becomes 6, so a
         // step is always made.
         e.type(left, QString::number(left->Value() + 1));
     }},
    {"StatusTab", kTabStatus,
     [](CustomNodeUndoTest& e) {
         e.selectStatus("中文");
         NumberField* x = e.status()->ItemPage()->XField();
         // Same as above for the status item's X field.
         e.type(x, QString::number(x->Value() + 1));
     }},
};

// A node added without a picture is a step of its own: undo takes it away, redo brings it back,
// and the undo of another step leaves it.
TEST_P(CustomNodeUndoTest, AddingANodeIsAStepOfItsOwn) {
    showTab(GetParam().tab);
    // otherEdit first puts one step in the history ahead of the node's.
    otherEdit();
    // The tab is shown again before the add, after otherEdit has run.
    showTab(GetParam().tab);
    add();
    EXPECT_EQ(undoItem()->text(), QStringLiteral("撤销 添加自定义图片 (Ctrl+Z)"));
    EXPECT_EQ(nodes(), QStringList{"自定义图片1"});
    // A second unrelated step now sits on top of the node's.
    otherEdit();
    undo();
    EXPECT_EQ(nodes(), QStringList{"自定义图片1"}) << "another step taken back";
    undo();
    EXPECT_TRUE(nodes().isEmpty()) << "the node's step taken back";
    // With no nodes left, all five numbers 0 to 4 are free again.
    EXPECT_EQ(freeNumbers(), (std::vector<int>{0, 1, 2, 3, 4}));
    redo();
    EXPECT_EQ(nodes(), QStringList{"自定义图片1"}) << "the node's step made again";
    redo();
    EXPECT_EQ(nodes(), QStringList{"自定义图片1"}) << "another step made again";
    // Three undos take back both unrelated steps and the node's, leaving nothing to undo.
    undo();
    undo();
    undo();
    EXPECT_TRUE(nodes().isEmpty());
    EXPECT_FALSE(undoItem()->isEnabled());
}

// The numbers a removal freed come back in the order they were freed, after an undo too.
TEST_P(CustomNodeUndoTest, FreedNumbersKeepTheirOrderThroughUndo) {
    showTab(GetParam().tab);
    // Nodes 自定义图片1 to 3 take numbers 0, 1 and 2, leaving 3 and 4 free.
    add();
    add();
    add();
    removeNode("自定义图片1");
    EXPECT_EQ(nodes(), (QStringList{"自定义图片2", "自定义图片3"}));
    // Removing 自定义图片1 frees number 0, which goes to the end: {3, 4, 0}.
    EXPECT_EQ(freeNumbers(), (std::vector<int>{3, 4, 0}));
    // Making and undoing an unrelated step keeps both the nodes and the order of free numbers.
    otherEdit();
    undo();
    EXPECT_EQ(nodes(), (QStringList{"自定义图片2", "自定义图片3"}));
    EXPECT_EQ(freeNumbers(), (std::vector<int>{3, 4, 0}));
    showTab(GetParam().tab);
    // The next add takes 3, the first free number, naming the node 自定义图片4 rather than reusing 0.
    add();
    EXPECT_EQ(nodes(), (QStringList{"自定义图片2", "自定义图片3", "自定义图片4"}));
    // Undoing the add puts 3 back at the front; undoing the removal takes 0 again, leaving {3, 4}.
    undo();
    undo();
    EXPECT_EQ(nodes(), (QStringList{"自定义图片1", "自定义图片2", "自定义图片3"}))
        << "the removal taken back";
    EXPECT_EQ(freeNumbers(), (std::vector<int>{3, 4}));
}

// Instances are named WindowTab and StatusTab after each entry's what.
INSTANTIATE_TEST_SUITE_P(Tabs, CustomNodeUndoTest, ::testing::ValuesIn(kCustomNodeTabs),
                         [](const ::testing::TestParamInfo<CustomNodeTab>& tab) {
                             return std::string(tab.param.what);
                         });

// "恢复" can be pressed whenever the colours differ from what it puts back, also after an undo
// or a redo.
TEST_F(UndoRedoTest, TheColourRestoreFollowsTheDocument) {
    showTab(kTabFont);
    auto* font = dynamic_cast<CDlgSkinFont*>(window->Page(kTabFont));
    QPushButton* restore = font->RestoreButton();
    // A new skin's colours are what restore puts back, so it starts disabled.
    EXPECT_FALSE(restore->isEnabled());
    services.pickedColour = QColor(10, 20, 30);
    font->Swatch(CDlgSkinFont::kPinyin)->click();
    EXPECT_TRUE(restore->isEnabled());
    undo();
    EXPECT_FALSE(restore->isEnabled()) << "the new skin's colours are back";
    redo();
    EXPECT_TRUE(restore->isEnabled());
    // Restoring is itself a step, taken back by the undo below.
    restore->click();
    EXPECT_FALSE(restore->isEnabled());
    undo();
    EXPECT_TRUE(restore->isEnabled()) << "the picked colour is back";
    redo();
    EXPECT_FALSE(restore->isEnabled());
}

}  // namespace
}  // namespace tandel
