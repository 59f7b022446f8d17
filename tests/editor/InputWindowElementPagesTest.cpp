// The element pages of the window tabs, standalone: the margins of a text box, the toolbox, a
// page-turn button with its state strip, and a custom picture, each held by a page that stands
// in for the input-window page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <vector>

#include "BuiltInPictures.h"
#include "DlgInputFocusBg.h"
#include "DlgInputSelfImage.h"
#include "DlgInputWindowArea.h"
#include "DlgInputWindowBox.h"
#include "DlgInputWindowPageTurn.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "Pictures.h"
#include "RecordingHost.h"
#include "SkinDocument.h"
#include "StampingPage.h"
#include "TestFiles.h"

namespace tandel::testing {
namespace {

// The input-window page: reloads the element's picture on updates and keeps the custom
// picture nodes.
class NodeHolder : public CPageBase, public IElementPageOwner, public ICustomPictureOwner {
public:
    // This holder only reports success; it does no work of its own.
    int Apply() override { return 1; }
    int Refresh() override { return 1; }
    // The count lets a test check how often an element page asked for its picture to be reloaded,
    // before the update is passed on.
    void UpdateFromElementPage() override {
        ++reloads;
        NotifyUpdate();
    }
    // The slot is recorded and the call reports success, so tests can check which nodes were
    // added.
    bool AddCustomPicture(int slot) override {
        added.push_back(slot);
        return true;
    }
    // Removed slots are recorded so the clear test can expect exactly slot 41.
    bool RemoveCustomPicture(int slot) override {
        removed.push_back(slot);
        return true;
    }
    int reloads = 0;
    std::vector<int> added, removed;
};

// Selects the field's text and types over it, as an author does.
void type(NumberField* field, const char* text) {
    // Selecting the text first makes the typed text replace the old value instead of being
    // inserted into it.
    field->Edit()->selectAll();
    QTest::keyClicks(field->Edit(), QString::fromUtf8(text));
}

QStringList lastCalls(const QStringList& calls, int n) {
    // The start index is clamped at 0, so asking for 3 calls when only 2 exist returns both of
    // them.
    return calls.mid(std::max<qsizetype>(0, calls.size() - n));
}

// The width and height of a record.
template <typename Record>
std::pair<int, int> sizeOf(const Record& record) {
    return {record.width, record.height};
}

// The colour drawn at a point, as a name; a screen of fewer bits per channel rounds it to the
// nearest of pure red, green, blue, white or black.
QString colourAt(const QImage& image, int x, int y) {
    const QColor drawn = image.pixelColor(x, y);
    auto on = [](int channel) { return channel >= 128; };
    // Each channel counts as on at 128 or above. Pure red, for example, is 4 + 0 + 0 = 4, giving
    // "red"; mixed colours such as red with green (6) match none of the names the tests expect.
    const int key =
        (on(drawn.red()) ? 4 : 0) + (on(drawn.green()) ? 2 : 0) + (on(drawn.blue()) ? 1 : 0);
    const char* const names[] = {"black", "blue", "green", "", "red", "", "", "white"};
    return QString::fromLatin1(names[key]);
}

// The page as drawn now, with its layout done.
QImage drawn(QWidget& page) {
    // The fixed size and show() make the layout run before the grab, so child boxes have their
    // final geometry.
    page.resize(300, 400);
    page.show();
    return page.grab().toImage();
}

QPoint centreOf(const QWidget& page, const QWidget* box) {
    // The centre is mapped into page coordinates to match the image grabbed from the page.
    return box->mapTo(&page, box->rect().center());
}

class ElementPages : public ::testing::Test {
protected:
    // The holder gets the recording window as its owner before any page is attached to the holder.
    void SetUp() override { holder.SetOwner(&window); }

    // The open-file dialog answers with a new picture file.
    void answerPicture(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        writeFile(folder / name, bytes);
        // Answers are appended, so several queued files are handed out in order; the test with
        // eight pictures relies on this.
        window.services.openAnswers.push_back(QString::fromStdString((folder / name).string()));
    }
    QSize slotSize(int slot) const {
        // The slot's bytes are decoded to read the picture's size.
        return DecodePicture(document.pictures[std::size_t(slot)].bytes()).size();
    }

    TemporaryFolder folder;
    SkinDocument document;
    // The recording host logs the calls the pages make ("changed", "rebuild", "redraw") and
    // supplies the dialog answers.
    RecordingHost window;
    NodeHolder holder;
};

// ---- Area page ----------------------------------------------------------------------------

TEST_F(ElementPages, AreaStoresATypedNegativeMarginAsNoneAndKeepsTheText) {
    CDlgInputWindowArea page(document, window.services);
    page.SetOwner(&holder);
    // The arguments follow the order used throughout: control id, picture slot (-1 for none),
    // window kind, split flag and caption.
    page.Bind(4, -1, 3, 0, QStringLiteral("候选框"));
    ASSERT_EQ(page.Refresh(), 1);
    EXPECT_EQ(page.Group()->title(), QStringLiteral("候选框"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("候选框"));
    EXPECT_TRUE(window.calls.isEmpty()) << "a refresh redraws nothing by itself";

    NumberField* left = page.MarginField(CDlgInputWindowArea::kLeft);
    // A negative margin is stored as 0 while the field keeps the typed text, so the author still
    // sees what they typed.
    type(left, "-7");
    EXPECT_EQ(document.comboH.candText.marginLeft, 0);
    EXPECT_EQ(left->Edit()->text(), QStringLiteral("-7"));
    EXPECT_EQ(page.CurrentMargins().left, 0);
    // Typing marks the skin changed, so the preview is rebuilt with the new margin.
    EXPECT_EQ(lastCalls(window.calls, 3), (QStringList{"changed", "rebuild", "redraw"}));

    type(left, "700");
    EXPECT_EQ(document.comboH.candText.marginLeft, 700) << "the range is the spin button's";
}

TEST_F(ElementPages, AreaWritesTheMarginOfTheBoundTextBoxOnly) {
    // All eight text boxes of the four layouts, so each case can check that only the bound one
    // changes.
    TextElement* boxes[] = {&document.comboH.compText, &document.comboH.candText,
                            &document.comboV.compText, &document.comboV.candText,
                            &document.splitH.compText, &document.splitH.candText,
                            &document.splitV.compText, &document.splitV.candText};
    const struct {
        std::int32_t controlId, windowKind, splitFlag;
        const TextElement* bound;
    } cases[] = {
        {19, 4, 1, &document.splitV.candText},
        {12, 4, 1, &document.splitV.compText},
        {3, 3, 0, &document.comboH.compText},
        {4, 4, 0, &document.comboV.candText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controlId);
        for (TextElement* box : boxes) {
            // Each case starts all boxes at 1, so a value of 5 shows exactly which box the page
            // wrote.
            box->marginTop = 1;
        }
        // A fresh page is used for each case, so no earlier binding carries over.
        CDlgInputWindowArea page(document, window.services);
        page.SetOwner(&holder);
        page.Bind(c.controlId, -1, c.windowKind, c.splitFlag, QStringLiteral("输入框"));
        ASSERT_EQ(page.Refresh(), 1);
        type(page.MarginField(CDlgInputWindowArea::kTop), "5");
        for (const TextElement* box : boxes) {
            EXPECT_EQ(box->marginTop, box == c.bound ? 5 : 1);
        }
    }
}

TEST_F(ElementPages, AreaFieldsSetFromCodeWriteTheMarginWithoutRebuilding) {
    document.splitH.compText.marginLeft = 9;
    document.splitH.compText.marginRight = 120;
    document.splitH.compText.marginTop = 10;
    document.splitH.compText.marginBottom = 11;
    CDlgInputWindowArea page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(12, -1, 3, 1, QStringLiteral("输入框"));
    ASSERT_EQ(page.Refresh(), 1);
    // The fields are indexed left, right, top, bottom, while Margins reads left, top, right,
    // bottom; the tuple check covers the reordering.
    const char* shown[] = {"9", "120", "10", "11"};
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(page.MarginField(side)->Edit()->text(), QString::fromUtf8(shown[side]));
    }
    const CDlgInputWindowArea::Margins margins = page.CurrentMargins();
    EXPECT_EQ(std::tuple(margins.left, margins.top, margins.right, margins.bottom),
              std::tuple(9, 10, 120, 11));
    // Sides outside 0 to 3 have no field.
    EXPECT_EQ(page.MarginField(4), nullptr);
    EXPECT_EQ(page.MarginField(-1), nullptr);

    // What a guide drag does: the release rebuilds, each move only redraws; the same number
    // again is no change.
    const std::pair<int, QStringList> moves[] = {{130, {"rebuild", "redraw"}}, {130, {}}};
    for (const auto& [right, calls] : moves) {
        window.calls.clear();
        // SetValue is the path a guide drag takes. Writing an unchanged value records no calls.
        page.MarginField(CDlgInputWindowArea::kRight)->SetValue(right);
        EXPECT_EQ(document.splitH.compText.marginRight, right);
        EXPECT_EQ(page.CurrentMargins().right, right);
        EXPECT_EQ(window.calls, calls);
    }
    // Of the two SetValue calls only the first changes the margin, and that change causes the
    // single reload.
    EXPECT_EQ(holder.reloads, 1) << "the holder reloads the element's picture first";
}

// ---- Toolbox page -------------------------------------------------------------------------

TEST_F(ElementPages, ToolboxImportWritesTheSizeIntoEveryLayout) {
    // A green preview background lets the thumbnail's corners be told apart from its red picture.
    window.background = Qt::green;
    CDlgInputWindowBox page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(13, 25, 4, 1, QStringLiteral("工具箱"));
    // The bound layout's shown byte is set before Refresh, because Refresh decides from it whether
    // Import is enabled.
    document.toolboxOn[kToolboxSplitV] = 1;
    ASSERT_EQ(page.Refresh(), 1);
    EXPECT_TRUE(page.ImportButton()->isEnabled());
    EXPECT_TRUE(page.ShowCheck()->isChecked());
    EXPECT_FALSE(page.RestoreButton()->isEnabled());

    answerPicture("box.png", pngBytes(24, 16, kRgbaRed));
    page.ImportButton()->click();
    EXPECT_EQ(slotSize(25), QSize(24, 16));
    // The imported size goes into the toolbox record of all four layouts, not only the bound one.
    for (const ComboSection* s : {&document.comboH, &document.comboV}) {
        EXPECT_EQ(sizeOf(s->toolbox), std::pair(24, 16));
    }
    for (const SplitSection* s : {&document.splitH, &document.splitV}) {
        EXPECT_EQ(sizeOf(s->toolbox), std::pair(24, 16));
    }
    // The length field shows the picture's width (24) and the width field its height (16).
    EXPECT_EQ(page.LengthField()->Edit()->text(), QStringLiteral("24"));
    EXPECT_EQ(page.WidthField()->Edit()->text(), QStringLiteral("16"));
    EXPECT_TRUE(page.RestoreButton()->isEnabled());
    EXPECT_TRUE(window.calls.contains(QStringLiteral("changed")));

    // The thumbnail comes from the slot, centred on the preview's background.
    const QImage image = drawn(page);
    const QPoint centre = centreOf(page, page.PictureBox());
    EXPECT_EQ(colourAt(image, centre.x(), centre.y()), "red");
    const QPoint corner = page.PictureBox()->mapTo(&page, QPoint(1, 1));
    // The corner pixel sits outside the centred 24 x 16 picture, so it shows the background.
    EXPECT_EQ(colourAt(image, corner.x(), corner.y()), "green");
}

TEST_F(ElementPages, ToolboxShownByteDecidesThePictureButtons) {
    CDlgInputWindowBox page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(5, 25, 3, 0, QStringLiteral("工具箱"));
    document.toolboxOn[kToolboxComboH] = 1;
    ASSERT_EQ(page.Refresh(), 1);
    answerPicture("box.png", pngBytes(24, 16));
    page.ImportButton()->click();
    ASSERT_TRUE(page.RestoreButton()->isEnabled());

    // With the bound layout's byte cleared, Refresh disables both picture buttons regardless of
    // the slot's contents.
    document.toolboxOn[kToolboxComboH] = 0;
    ASSERT_EQ(page.Refresh(), 1);
    EXPECT_FALSE(page.ImportButton()->isEnabled());
    EXPECT_FALSE(page.RestoreButton()->isEnabled()) << "even right after an import";
    EXPECT_FALSE(page.ShowCheck()->isChecked());

    // The checkbox toggles only the bound layout's byte, and the click refreshes the page.
    page.ShowCheck()->click();
    EXPECT_EQ(document.toolboxOn[kToolboxComboH], 1);
    EXPECT_EQ(document.toolboxOn[kToolboxComboV], 0);
    EXPECT_TRUE(page.ImportButton()->isEnabled()) << "the click refreshes the page";
    page.ShowCheck()->click();
    EXPECT_EQ(document.toolboxOn[kToolboxComboH], 0);

    // A new skin has no toolbox picture to go back to: the slot empties and the size is 10.
    page.OnRestore();
    EXPECT_TRUE(document.pictures[25].empty());
    // After a restore on a new skin the size falls back to 10 x 10 in the layouts sampled here.
    for (const ImageElement* box : {&document.comboH.toolbox, &document.splitV.toolbox}) {
        EXPECT_EQ(sizeOf(*box), std::pair(10, 10));
    }
    EXPECT_EQ(page.LengthField()->Edit()->text(), QStringLiteral("10"));
    EXPECT_FALSE(page.RestoreButton()->isEnabled());
}

TEST_F(ElementPages, ToolboxPlacementGoesIntoTheBoundLayoutOnly) {
    CDlgInputWindowBox page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(5, 25, 3, 0, QStringLiteral("工具箱"));
    ASSERT_EQ(page.Refresh(), 1);
    // A new skin starts the bound toolbox at top-right.
    EXPECT_EQ(page.AlignmentList()->currentText(), QStringLiteral("右上"));
    const std::int16_t splitX = document.splitH.toolbox.x;

    // X and Y are written only to the bound layout's record; the other layouts keep their values.
    type(page.XField(), "-12");
    type(page.YField(), "3");
    EXPECT_EQ(document.comboH.toolbox.x, -12);
    // -12 is stored as a signed 16-bit value, which reads 0xFFF4 as unsigned.
    EXPECT_EQ(std::uint16_t(document.comboH.toolbox.x), 0xFFF4) << "two's complement";
    EXPECT_EQ(document.comboH.toolbox.y, 3);
    EXPECT_EQ(document.comboV.toolbox.x, 0);
    EXPECT_EQ(document.splitH.toolbox.x, splitX);

    window.calls.clear();
    page.AlignmentList()->setCurrentIndex(4);
    EXPECT_EQ(document.comboH.toolbox.alignment, 4);
    EXPECT_EQ(document.comboV.toolbox.alignment, kTopRight);
    // Changing the alignment logs five calls in this exact order: a rebuild and redraw, then
    // changed, rebuild, redraw.
    EXPECT_EQ(window.calls, (QStringList{"rebuild", "redraw", "changed", "rebuild", "redraw"}));
}

// ---- Page-turn page -----------------------------------------------------------------------

TEST_F(ElementPages, PageTurnJoinsTheStatesIntoOneStripSharedByEveryLayout) {
    CDlgInputWindowPageTurn page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(1, 17, 3, 0, QStringLiteral("左翻页"));
    ASSERT_EQ(page.Refresh(), 1);
    EXPECT_EQ(page.StatesGroup()->title(), QStringLiteral("左翻页"));
    const ButtonElement* left[] = {&document.comboH.prevPageButton, &document.comboV.prevPageButton,
                                   &document.splitH.prevPageButton,
                                   &document.splitV.prevPageButton};
    const ButtonElement* right[] = {
        &document.comboH.nextPageButton, &document.comboV.nextPageButton,
        &document.splitH.nextPageButton, &document.splitV.nextPageButton};
    // Collects each button's width and height, so all four layouts can be compared at once.
    auto sizes = [](const ButtonElement* const(&buttons)[4]) {
        std::vector<std::pair<int, int>> all;
        for (const ButtonElement* b : buttons) {
            all.emplace_back(b->width, b->height);
        }
        return all;
    };
    const auto rightSizes = sizes(right);

    // The first import fills every state.
    answerPicture("normal.png", pngBytes(12, 20, kRgbaRed));
    page.ImportButton(CDlgInputWindowPageTurn::kNormal)->click();
    QImage strip = DecodePicture(document.pictures[17].bytes());
    // The strip holds four 12-pixel cells side by side, making it 48 x 20 with one cell per state.
    ASSERT_EQ(strip.size(), QSize(48, 20));
    for (int k = 0; k < 4; ++k) {
        // Each cell is sampled at its centre; for cell 3 that is x = 42, y = 10.
        EXPECT_EQ(colourAt(strip, 12 * k + 6, 10), "red") << "cell " << k;
    }
    EXPECT_EQ(sizes(left), (std::vector<std::pair<int, int>>(4, {12, 20})));
    // Importing for the left button leaves the right button's sizes as they were.
    EXPECT_EQ(sizes(right), rightSizes);
    // The first import fills every state from the same file, so all four paths match the first.
    EXPECT_EQ(page.StatePaths(), QStringList(4, page.StatePaths()[0]));
    EXPECT_FALSE(QFile::exists(PictureFolder() + QStringLiteral("17.png")))
        << "the strip file is deleted once imported";
    EXPECT_TRUE(window.calls.contains(QStringLiteral("changed")));

    // A larger hover picture is scaled into its cell; the size fields take its own size.
    answerPicture("hover.png", pngBytes(24, 40, kRgbaBlue));
    // The 24 x 40 hover picture is scaled into the second 12 x 20 cell, so the strip stays 48 x 20
    // while the buttons take 24 x 40.
    page.ImportButton(CDlgInputWindowPageTurn::kHover)->click();
    strip = DecodePicture(document.pictures[17].bytes());
    ASSERT_EQ(strip.size(), QSize(48, 20));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(colourAt(strip, 12 * k + 6, 10), QString::fromLatin1(k == 1 ? "blue" : "red"))
            << "cell " << k;
    }
    EXPECT_EQ(sizes(left), (std::vector<std::pair<int, int>>(4, {24, 40})));
    EXPECT_EQ(page.LengthField()->Edit()->text(), QStringLiteral("24"));
    EXPECT_EQ(page.WidthField()->Edit()->text(), QStringLiteral("40"));

    // The input-window page binds through the element page's interface.
    static_cast<CElementPage&>(page).Bind(21, 17, 4, 1, QStringLiteral("左翻页按钮"));
    EXPECT_EQ(page.StatePaths(), QStringList(4)) << "a new binding forgets the state files";
    EXPECT_EQ(page.StatesGroup()->title(), QStringLiteral("左翻页按钮"));
}

TEST_F(ElementPages, PageTurnPlacementBelongsToTheBoundLayoutAndSide) {
    CDlgInputWindowPageTurn page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(20, 16, 3, 1, QStringLiteral("右翻页"));
    ASSERT_EQ(page.Refresh(), 1);
    // All eight page-turn buttons are preset alike, so only the bound one (control 20, kind 3,
    // split 1) is expected to differ.
    ButtonElement* buttons[] = {&document.comboH.nextPageButton, &document.comboH.prevPageButton,
                                &document.comboV.nextPageButton, &document.comboV.prevPageButton,
                                &document.splitH.nextPageButton, &document.splitH.prevPageButton,
                                &document.splitV.nextPageButton, &document.splitV.prevPageButton};
    for (ButtonElement* b : buttons) {
        b->x = 1;
        b->alignment = kTopLeft;
    }
    type(page.XField(), "-9");
    page.AlignmentList()->setCurrentIndex(kCentre);
    for (const ButtonElement* b : buttons) {
        const bool bound = b == &document.splitH.nextPageButton;
        EXPECT_EQ(b->x, bound ? -9 : 1);
        EXPECT_EQ(b->alignment, bound ? kCentre : kTopLeft);
    }
}

TEST_F(ElementPages, PageTurnRestoreGoesBackToTheBuiltInStrip) {
    CDlgInputWindowPageTurn page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(1, 17, 3, 0, QStringLiteral("左翻页"));
    ASSERT_EQ(page.Refresh(), 1);
    // The page is drawn before checking because Restore's enabled state is settled when the page
    // paints.
    drawn(page);
    EXPECT_FALSE(page.RestoreButton()->isEnabled()) << "the built-in strip is shown";

    answerPicture("normal.png", pngBytes(12, 20, kRgbaRed));
    page.ImportButton(CDlgInputWindowPageTurn::kNormal)->click();
    QImage image = drawn(page);
    EXPECT_TRUE(page.RestoreButton()->isEnabled());
    for (int k = 0; k < 4; ++k) {
        const QPoint centre = centreOf(page, page.StateBox(k));
        EXPECT_EQ(colourAt(image, centre.x(), centre.y()), "red") << "state " << k;
    }

    page.RestoreButton()->click();
    // After a restore the slot holds the built-in strip byte for byte, the state paths are blank,
    // and the buttons are 6 x 10.
    EXPECT_TRUE(std::ranges::equal(document.pictures[17].bytes(), builtInPicture(17)));
    EXPECT_EQ(page.StatePaths(), QStringList(4));
    for (const ButtonElement* b :
         {&document.comboH.prevPageButton, &document.comboV.prevPageButton,
          &document.splitH.prevPageButton, &document.splitV.prevPageButton}) {
        EXPECT_EQ(sizeOf(*b), std::pair(6, 10));
    }
    drawn(page);
    EXPECT_FALSE(page.RestoreButton()->isEnabled()) << "disabled at the next paint";
}

TEST_F(ElementPages, PageTurnRestoreAfterAnOpenTakesTheFileStripAndItsStateSize) {
    {
        CDlgInputWindowPageTurn page(document, window.services);
        page.SetOwner(&holder);
        page.Bind(0, 16, 3, 0, QStringLiteral("右翻页"));
        answerPicture("normal.png", pngBytes(12, 20, kRgbaRed));
        page.OnImport(CDlgInputWindowPageTurn::kNormal);
    }
    StampingPage stamp(&document);
    ASSERT_EQ(stamp.Apply(), 1);
    ASSERT_TRUE(document.saveToFile(folder / "buttons.tdskn"));
    SkinDocument opened;
    ASSERT_TRUE(opened.loadFromFile(folder / "buttons.tdskn"));

    CDlgInputWindowPageTurn page(opened, window.services);
    page.SetOwner(&holder);
    page.Bind(20, 16, 4, 1, QStringLiteral("右翻页"));
    answerPicture("wide.png", pngBytes(30, 10));
    // A 30 x 10 import changes the opened skin first, so the restore that follows must return to
    // the file's strip, not to this import or the built-in one.
    page.OnImport(CDlgInputWindowPageTurn::kNormal);
    page.OnRestore();
    EXPECT_EQ(DecodePicture(opened.pictures[16].bytes()).size(), QSize(48, 20));
    EXPECT_EQ(sizeOf(opened.comboV.nextPageButton), std::pair(12, 20));
    drawn(page);
    // The opened file's strip differs from the built-in one, so Restore stays enabled after
    // painting.
    EXPECT_TRUE(page.RestoreButton()->isEnabled()) << "the file's strip is not the built-in one";
}

// ---- Custom picture page ------------------------------------------------------------------

TEST_F(ElementPages, CustomPictureAddSetsTheSizeAndLeavesThePlacement) {
    ImageElement& record = document.comboH.customPictures[0];
    // The placement is preset, so the test can check that Add changes only the size.
    record.alignment = kMiddleLeft;
    record.x = 5;
    record.y = -2;
    CDlgInputSelfImage page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(6, 26, 3, 0, QStringLiteral("自定义图片1"));
    ASSERT_EQ(page.Refresh(), 1);
    EXPECT_EQ(page.AlignmentList()->currentIndex(), kMiddleLeft);
    EXPECT_EQ(page.XField()->Edit()->text(), QStringLiteral("5"));

    window.calls.clear();
    answerPicture("flower.png", pngBytes(30, 20, kRgbaRed));
    page.AddButton()->click();
    EXPECT_EQ(slotSize(26), QSize(30, 20));
    EXPECT_EQ(document.pictureIncluded[26], 1);
    EXPECT_EQ(std::tuple(record.width, record.height, record.alignment, record.x, record.y),
              std::tuple(30, 20, int(kMiddleLeft), 5, -2));
    // Since the calls were cleared, Add logs exactly changed, rebuild, redraw.
    EXPECT_EQ(window.calls, (QStringList{"changed", "rebuild", "redraw"}));
    EXPECT_FALSE(page.AddedPath().isEmpty());

    type(page.XField(), "-600");
    // -600 is accepted as typed, and typing X leaves Y untouched.
    EXPECT_EQ(record.x, -600) << "the range is the spin button's";
    EXPECT_EQ(record.y, -2);
    type(page.YField(), "7");
    EXPECT_EQ(record.x, -600);
    EXPECT_EQ(record.y, 7);
    page.AlignmentList()->setCurrentIndex(kTopCentre);
    EXPECT_EQ(record.alignment, kTopCentre);
    // The vertical window's first custom picture keeps its own alignment, so only the bound record
    // changed.
    EXPECT_EQ(document.comboV.customPictures[0].alignment, kBottomRight);
}

TEST_F(ElementPages, CustomPictureClearLeavesThePictureOutOfTheSkinAndRemovesItsNode) {
    window.background = Qt::green;
    ImageElement& record = document.splitH.candCustomPictures[0];
    CDlgInputSelfImage page(document, window.services);
    page.SetOwner(&holder);
    page.Bind(22, 41, 3, 1, QStringLiteral("自定义图片1"));
    ASSERT_EQ(page.Refresh(), 1);
    // Three 8 x 8 animation frames, which makes the document's animation mode 2.
    answerPicture("spin.gif", animatedGifBytes(8, 8, 3));
    page.OnAdd();
    ASSERT_EQ(document.animationMode, 2);
    StampingPage stamp(&document);
    ASSERT_EQ(stamp.Apply(), 1);
    // This file is saved with the picture in place, before the clear.
    ASSERT_TRUE(document.saveToFile(folder / "with.tdskn"));

    window.calls.clear();
    page.ClearButton()->click();
    // Clear excludes and empties slot 41 but keeps its animated flag, the animation mode and the
    // record's 8 x 8 size, and asks the holder to remove node 41.
    EXPECT_EQ(document.pictureIncluded[41], 0);
    EXPECT_TRUE(document.pictures[41].empty());
    EXPECT_EQ(document.pictureAnimated[41], 1);
    EXPECT_EQ(document.animationMode, 2) << "until another picture is imported or restored";
    EXPECT_EQ(sizeOf(record), std::pair(8, 8));
    EXPECT_EQ(holder.removed, std::vector<int>{41});
    EXPECT_EQ(window.calls, (QStringList{"changed", "rebuild", "redraw"}));
    const QImage image = drawn(page);
    const QPoint centre = centreOf(page, page.PictureBox());
    EXPECT_EQ(colourAt(image, centre.x(), centre.y()), "green") << "an empty box";

    // Saved and opened again, the window has no custom picture for the tree to show.
    ASSERT_TRUE(document.saveToFile(folder / "without.tdskn"));
    // In the document the record is still 8 x 8 after the clear, yet only the file saved before
    // the clear reopens with a non-zero size.
    for (const char* name : {"with.tdskn", "without.tdskn"}) {
        SkinDocument opened;
        ASSERT_TRUE(opened.loadFromFile(folder / name));
        const ImageElement& reopened = opened.splitH.candCustomPictures[0];
        const bool inUse = reopened.width != 0 && reopened.height != 0;
        EXPECT_EQ(inUse, std::string(name) == "with.tdskn") << name;
    }

    // Without the page that holds the nodes, a clear does nothing.
    CDlgInputSelfImage lone(document, window.services);
    // This page is never given an owner, unlike the page that adds the picture below.
    lone.Bind(6, 26, 3, 0, QStringLiteral("自定义图片1"));
    answerPicture("flower.png", pngBytes(30, 20));
    page.Bind(6, 26, 3, 0, QStringLiteral("自定义图片1"));
    page.OnAdd();
    // A clear from the ownerless page leaves slot 26 included and filled.
    lone.OnClear();
    EXPECT_EQ(document.pictureIncluded[26], 1);
    EXPECT_FALSE(document.pictures[26].empty());
}

// ---- All pages ----------------------------------------------------------------------------

TEST_F(ElementPages, PagesIgnoreEditsWhileUnboundOrBoundToNoElement) {
    document.toolboxOn[kToolboxComboH] = 1;
    // The document is laid out before the snapshot and again before the final compare, so both
    // byte images come from the same layout step.
    document.layOut();
    const std::vector<std::uint8_t> before(document.payload().begin(), document.payload().end());
    // Eight pictures are queued; the check on openFilters shows no page asked for one.
    for (int i = 0; i < 8; ++i) {
        answerPicture("p" + std::to_string(i) + ".png", pngBytes(14, 14));
    }

    CDlgInputWindowArea area(document, window.services);
    CDlgInputWindowArea areaOfBackground(document, window.services);
    // This page is bound to the background picture with no control id (-1), and the custom page
    // below to a text box with no picture slot; neither has an element to edit.
    areaOfBackground.Bind(-1, 9, 3, 0, QStringLiteral("背景"));
    CDlgInputWindowBox box(document, window.services);
    CDlgInputWindowPageTurn pageTurn(document, window.services);
    CDlgInputSelfImage custom(document, window.services);
    CDlgInputSelfImage customOfTextBox(document, window.services);
    customOfTextBox.Bind(3, -1, 3, 0, QStringLiteral("输入框"));
    for (CElementPage* page : std::initializer_list<CElementPage*>{
             &area, &areaOfBackground, &box, &pageTurn, &custom, &customOfTextBox}) {
        page->SetOwner(&holder);
        // Refresh returns 0 for every page here, whether unbound or bound to no element.
        EXPECT_EQ(page->Refresh(), 0);
    }

    for (CDlgInputWindowArea* page : {&area, &areaOfBackground}) {
        for (int side = 0; side < 4; ++side) {
            type(page->MarginField(side), "33");
        }
    }
    // Every import, restore, toggle, alignment and offset path is exercised on the unbound pages.
    box.OnImport();
    box.OnRestore();
    box.ShowCheck()->click();
    box.AlignmentList()->setCurrentIndex(0);
    type(box.XField(), "40");
    pageTurn.OnImport(CDlgInputWindowPageTurn::kNormal);
    pageTurn.OnRestore();
    pageTurn.AlignmentList()->setCurrentIndex(5);
    type(pageTurn.XField(), "40");
    pageTurn.LengthField()->SetValue(40);
    for (CDlgInputSelfImage* page : {&custom, &customOfTextBox}) {
        page->OnAdd();
        page->OnClear();
        page->AlignmentList()->setCurrentIndex(0);
        type(page->XField(), "40");
    }

    EXPECT_TRUE(window.services.openFilters.isEmpty()) << "no picture was asked for";
    EXPECT_TRUE(holder.removed.empty());
    EXPECT_EQ(document.toolboxOn[kToolboxComboH], 1);
    document.layOut();
    const std::vector<std::uint8_t> after(document.payload().begin(), document.payload().end());
    // The skin's bytes must be identical to the snapshot, and no node removal may have been
    // requested.
    EXPECT_TRUE(before == after) << "the skin is unchanged";
}

TEST_F(ElementPages, EveryControlIsNamedByItsVisibleLabel) {
    CDlgInputWindowArea area(document, window.services);
    CDlgInputWindowBox box(document, window.services);
    CDlgInputWindowPageTurn pageTurn(document, window.services);
    CDlgInputSelfImage custom(document, window.services);
    CDlgInputFocusBg focus(document, window.services);
    const struct {
        QWidget* page;
        QStringList labels;
    } pages[] = {
        {&area, {"左边预留", "右边预留", "上边预留", "下边预留"}},
        {&box,
         {"对齐", "X偏移", "Y偏移", "长度", "宽度", "导入", "恢复", "显示工具箱", "显示图片"}},
        {&pageTurn,
         {"对齐", "X偏移", "Y偏移", "长度", "宽度", "导入", "恢复", "标准状态", "鼠标悬停",
          "鼠标按下", "不可点击"}},
        {&custom, {"添加", "清除", "对齐", "X轴", "Y轴", "自定义图片"}},
        {&focus, {"导入", "恢复", "清除", "焦点候选背景"}},
    };
    auto name = [](QWidget* widget) {
        if (auto* field = qobject_cast<NumberField*>(widget)) {
            // A number field is named through its line edit, the widget assistive technology lands
            // on.
            widget = field->Edit();  // what assistive technology lands on
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible == nullptr) {
            return QString();
        }
        if (qobject_cast<QComboBox*>(widget) != nullptr) {
            // Qt names a list by its value on Linux and tells its label through a relation.
            const auto labels = accessible->relations(QAccessible::Label);
            // When a combo box has no label relation, its own accessible name is used.
            return labels.isEmpty() ? widget->accessibleName()
                                    : labels.front().first->text(QAccessible::Name);
        }
        return accessible->text(QAccessible::Name);
    };
    for (const auto& p : pages) {
        QStringList named;
        // A label names the control beside it.
        for (QLabel* label : p.page->findChildren<QLabel*>()) {
            // Only labels with a buddy are checked; the buddy's accessible name must equal the
            // label's text.
            if (label->buddy() != nullptr) {
                EXPECT_EQ(name(label->buddy()), label->text());
                named << label->text();
            }
        }
        for (QAbstractButton* button : p.page->findChildren<QAbstractButton*>()) {
            if (!button->text().isEmpty()) {
                // A button with text must be named by that same text.
                EXPECT_EQ(name(button), button->text());
                named << button->text();
            }
        }
        for (QWidget* widget : p.page->findChildren<QWidget*>()) {
            // Line edits are skipped here because their names were already checked through their
            // labels.
            if (!widget->accessibleName().isEmpty() &&
                qobject_cast<QLineEdit*>(widget) == nullptr) {
                named << name(widget);
            }
        }
        for (const QString& label : p.labels) {
            // Each expected label must have appeared as a name gathered by one of the three
            // passes.
            EXPECT_TRUE(named.contains(label)) << label.toStdString();
        }
    }
}

}  // namespace
}  // namespace tandel::testing
