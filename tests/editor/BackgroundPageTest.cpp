// The background page of the window tabs: importing fits the layout's text boxes, restoring
// puts the layout back, the stretch bands stay inside the picture, and the split line.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "EditorFixture.h"
#include "LayoutRecords.h"
#include "MyStatic.h"
#include "NumberField.h"
#include "PageFramework.h"
#include "StampingPage.h"
#include "WindowTabFixture.h"

namespace tandel {
namespace {

using testing::WindowTabFixture;

class BackgroundPageTest : public WindowTabFixture {
protected:
    // Shows the tab and layout of a background slot (9..14) and picks its node.
    CDlgInPutWindowBg* bind(int slot) {
        // Slots 9, 11 and 12 belong to the horizontal window, and 10, 13 and 14 to the vertical
        // one. Slots above 10 use the split layout, where 12 and 14 are the candidate window
        // backgrounds and 11 and 13 the input box ones.
        const int kind = slot == 9 || slot == 11 || slot == 12 ? 3 : 4;
        const int split = slot > 10 ? 1 : 0;
        showTab(kind == 4 ? kTabVertical : kTabHorizontal);
        page(kind)->LayoutButton(split)->click();
        const bool candidate = slot == 12 || slot == 14;
        pick(split == 0  ? QStringLiteral("背景")
             : candidate ? QStringLiteral("候选框背景")
                         : QStringLiteral("输入框背景"),
             kind);
        // Picking the node by its label must bind the page to the expected slot, or every check
        // after it would test the wrong picture.
        EXPECT_EQ(backgroundPage(kind)->Binding().pictureSlot, slot);
        return backgroundPage(kind);
    }
    void import(CDlgInPutWindowBg* page, int width, int height) {
        // The fake services answer the page's open dialog with this file, so OnImport reads it
        // without user input.
        services.openAnswers = {pictureFile("picture.png", width, height)};
        page->OnImport();
    }
    // Types text over a field's text, as the author does.
    static void type(NumberField* field, const QString& text) {
        // Selecting all before typing replaces the whole text, so the field parses only what was
        // typed.
        field->Edit()->selectAll();
        QTest::keyClicks(field->Edit(), text);
    }
};

TEST_F(BackgroundPageTest, AnImportFitsTheTextBoxesOfTheLayout) {
    const int f1 = MeasureFontHeight(document, 1);
    const int f3 = MeasureFontHeight(document, 3);
    ASSERT_GT(f1, 0);
    const int H = 300;
    // Every margin 0 but the right and bottom ones, 7.
    struct Case {
        int slot;
        int compRight, compBottom, candRight, candBottom;  // -1: left as it was
    };
    // A value of -1 marks a margin that this slot's import leaves at 7. The combined slots 9 and
    // 10 fit both boxes, slots 11 and 13 only the composition box, and slots 12 and 14 only the
    // candidate box.
    const Case cases[] = {
        {9, 100, -1, 100, H - (f3 + f1 + 7)},
        {10, 100, -1, 100, H - (7 + 5 * f3 + f1 + 25)},
        {11, 100, H - f1, -1, -1},
        {12, -1, -1, 100, H - f3},
        {13, 100, H - f1, -1, -1},
        {14, -1, -1, 100, H - (5 * f3 + 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        CDlgInPutWindowBg* bg = bind(c.slot);
        const int kind = bg->Binding().windowKind, split = bg->Binding().splitFlag;
        TextElement& comp = *TextBoxRecord(document, {split ? 12 : 3, -1, kind, split, {}});
        TextElement& cand = *TextBoxRecord(document, {split ? 19 : 4, -1, kind, split, {}});
        for (TextElement* text : {&comp, &cand}) {
            text->marginTop = text->marginBottom = text->marginLeft = 0;
            text->marginRight = 7;
        }
        comp.marginBottom = cand.marginBottom = 7;
        import(bg, 200, H);
        EXPECT_EQ(bg->PictureSize(), QSize(200, H));
        EXPECT_EQ(comp.marginRight, c.compRight < 0 ? 7 : c.compRight);
        EXPECT_EQ(comp.marginBottom, c.compBottom < 0 ? 7 : c.compBottom);
        EXPECT_EQ(cand.marginRight, c.candRight < 0 ? 7 : c.candRight);
        EXPECT_EQ(cand.marginBottom, c.candBottom < 0 ? 7 : c.candBottom);
        // The stored picture decodes to the size that was imported, here 200 by 300.
        EXPECT_EQ(DecodePicture(document.pictures[std::size_t(c.slot)].bytes()).size(),
                  QSize(200, H));
        EXPECT_TRUE(bg->RestoreButton()->isEnabled());
    }
    // A picture no taller than the text leaves no room below the candidates.
    CDlgInPutWindowBg* bg = bind(9);
    document.comboH.candText.marginTop = 3;
    import(bg, 200, f1 + f3 + 3);
    // With a candidate top margin of 3, a picture f1 + f3 + 3 high leaves nothing, and the bottom
    // margin stops at 0 rather than going negative.
    EXPECT_EQ(document.comboH.candText.marginBottom, 0);
}

TEST_F(BackgroundPageTest, TypedStretchBandsStayInsideThePicture) {
    CDlgInPutWindowBg* bg = bind(9);
    ASSERT_EQ(bg->PictureSize(), QSize(36, 63)) << "the new skin's background";
    StretchSpec& stretch = document.comboH.header.stretch;
    window->SetSkinChanged(false);
    // Typing a stretch value both stores it and marks the skin changed.
    type(bg->StretchField(CDlgInPutWindowBg::kRight), QStringLiteral("10"));
    EXPECT_EQ(stretch.right, 10);
    EXPECT_TRUE(window->SkinChanged()) << "a typed number shows in the preview";
    type(bg->StretchField(CDlgInPutWindowBg::kLeft), QStringLiteral("30"));
    // The built-in background is 36 wide and the right band is 10, so the left band is clamped to
    // 36 - 10 = 26. The field then shows the clamped number.
    EXPECT_EQ(bg->StretchField(CDlgInPutWindowBg::kLeft)->Edit()->text(), QStringLiteral("26"));
    EXPECT_EQ(stretch.left, 26);
    type(bg->StretchField(CDlgInPutWindowBg::kTop), QStringLiteral("60"));
    // The top band is likewise clamped to the picture height less the bottom band, which gives 63
    // - 7.
    EXPECT_EQ(stretch.top, 63 - 7);
    type(bg->StretchField(CDlgInPutWindowBg::kBottom), QStringLiteral("-5"));
    EXPECT_EQ(stretch.bottom, 0) << "no band narrower than nothing";

    // A band across that is wider than the picture already clamps nothing.
    import(bg, 20, 20);
    type(bg->StretchField(CDlgInPutWindowBg::kRight), QStringLiteral("26"));
    // The 26 already stored exceeds the new 20-pixel width, and typing it again stores it
    // unchanged.
    EXPECT_EQ(stretch.right, 26);
    type(bg->StretchField(CDlgInPutWindowBg::kLeft), QStringLiteral("15"));
    EXPECT_EQ(stretch.left, 15);
}

TEST_F(BackgroundPageTest, TheFillModeListWritesTheMode) {
    CDlgInPutWindowBg* bg = bind(12);
    window->SetSkinChanged(false);
    bg->FillModeList()->setCurrentIndex(1);
    // On slot 12, the list writes only the split layout's candidate stretch mode and leaves the
    // composition one alone.
    EXPECT_EQ(document.splitH.header.candStretch.mode, 1);
    EXPECT_EQ(document.splitH.header.compStretch.mode, 0);
    EXPECT_TRUE(window->SkinChanged());
}

TEST_F(BackgroundPageTest, TheSplitLine) {
    CDlgInPutWindowBg* bg = bind(9);
    EXPECT_TRUE(bg->SplitLineGroup()->isVisible());
    EXPECT_FALSE(bg->SplitLineCheck()->isChecked());
    EXPECT_FALSE(bg->ReserveField(0)->isEnabled());
    // While the split line is off, the page disables its reserve fields and colour swatch.
    EXPECT_FALSE(bg->ColourSwatch()->isEnabled());

    bg->SplitLineCheck()->click();
    // Checking the box turns the split line on for the horizontal combined window only.
    EXPECT_EQ(document.splitLineOn[kComboH], 1);
    EXPECT_EQ(document.splitLineOn[kComboV], 0);
    EXPECT_TRUE(bg->ReserveField(1)->isEnabled());
    type(bg->ReserveField(0), QStringLiteral("5"));
    type(bg->ReserveField(1), QStringLiteral("6"));
    EXPECT_EQ(document.comboH.splitLine.leftReserve, 5);
    EXPECT_EQ(document.comboH.splitLine.rightReserve, 6);
    services.pickedColour = QColor(1, 2, 3);
    window->SetSkinChanged(false);
    bg->ColourSwatch()->click();
    // QColor(1, 2, 3) is stored as 0xFF030201: alpha 0xFF on top, then blue, green and red in the
    // low byte. The page keeps the same colour without alpha.
    EXPECT_EQ(document.comboH.splitLine.colour, 0xFF030201u);
    EXPECT_EQ(bg->SplitLineColour(), 0x030201u);
    EXPECT_TRUE(window->SkinChanged()) << "the preview shows the colour picked";
    // An invalid colour from the picker means it was cancelled, and the stored colour stays as it
    // was.
    services.pickedColour = QColor();  // cancelled
    bg->ColourSwatch()->click();
    EXPECT_EQ(document.comboH.splitLine.colour, 0xFF030201u);

    bg->SplitLineCheck()->click();
    EXPECT_EQ(document.splitLineOn[kComboH], 0);
    // Turning the line off resets the document colour. The page still shows the colour it picked
    // until Refresh reads the document again.
    EXPECT_EQ(document.comboH.splitLine.colour, 0xFFF8ECDBu);
    EXPECT_EQ(bg->SplitLineColour(), 0x030201u) << "the page's own until the next refresh";
    bg->Refresh();
    EXPECT_EQ(bg->SplitLineColour(), 0xF8ECDBu);
    EXPECT_FALSE(bg->SplitLineCheck()->isChecked());
    EXPECT_FALSE(bg->ReserveField(0)->isEnabled());
    EXPECT_FALSE(bg->ColourSwatch()->isEnabled());
    // The left reserve of 5 stays in the document and therefore on the page.
    EXPECT_EQ(bg->ReserveField(0)->Edit()->text(), QStringLiteral("5"));

    // The split layouts have no split line: the group is hidden and writes nothing.
    bg = bind(11);
    EXPECT_FALSE(bg->SplitLineGroup()->isVisible());
    EXPECT_EQ(bg->ReserveField(0)->Edit()->text(), QStringLiteral("0"));
    bg->SplitLineCheck()->click();
    // With the group hidden, neither the click nor the value reaches the document.
    bg->ReserveField(0)->SetValue(9);
    EXPECT_EQ(document.splitLineOn[kComboH], 0);
    EXPECT_EQ(document.comboH.splitLine.leftReserve, 5);
}

TEST_F(BackgroundPageTest, RestorePutsBackTheLayoutOfItsOwnBackground) {
    CDlgInPutWindowBg* bg = bind(10);
    const std::vector<std::uint8_t> builtIn(document.pictures[10].bytes().begin(),
                                            document.pictures[10].bytes().end());
    import(bg, 200, 300);
    document.comboV.header.stretch = {1, 9, 9, 9, 9};
    EXPECT_TRUE(bg->RestoreButton()->isEnabled());
    bind(14);
    // Binding to slot 14, whose own background was never imported, disables the button. Binding
    // back to 10 enables it again.
    EXPECT_FALSE(bg->RestoreButton()->isEnabled()) << "its own background was not imported";
    bind(10);
    EXPECT_TRUE(bg->RestoreButton()->isEnabled());

    bg->RestoreButton()->click();
    EXPECT_FALSE(bg->RestoreButton()->isEnabled());
    const std::span<const std::uint8_t> restored = document.pictures[10].bytes();
    // Restoring brings back the exact bytes of the built-in picture in slot 10, together with the
    // margins and stretch bands that go with it.
    EXPECT_TRUE(std::equal(restored.begin(), restored.end(), builtIn.begin(), builtIn.end()));
    EXPECT_EQ(bg->PictureSize(), QSize(36, 63));
    EXPECT_EQ(document.comboV.compText.marginRight, 70);
    EXPECT_EQ(document.comboV.candText.marginRight, 50);
    EXPECT_EQ(document.comboV.candText.marginBottom, 25);
    const StretchSpec& s = document.comboV.header.stretch;
    EXPECT_EQ((std::array<int, 5>{s.mode, s.top, s.bottom, s.left, s.right}),
              (std::array<int, 5>{0, 4, 7, 4, 4}));

    // The horizontal split candidate window gets its own bands back, not the composition
    // window's.
    bg = bind(12);
    import(bg, 100, 100);
    document.splitH.header.compStretch = {1, 9, 9, 9, 9};
    document.splitH.header.candStretch = {1, 8, 8, 8, 8};
    bg->RestoreButton()->click();
    // Only the candidate window's bands and mode go back, while the composition window keeps the 9
    // it was given.
    EXPECT_EQ(document.splitH.header.candStretch.top, 4);
    EXPECT_EQ(document.splitH.header.candStretch.mode, 0);
    EXPECT_EQ(document.splitH.header.compStretch.top, 9);
    EXPECT_EQ(document.splitH.compText.marginRight, 120);
    EXPECT_EQ(document.splitH.candText.marginRight, 30);
    EXPECT_EQ(document.splitH.candText.marginBottom, 12);
}

// A skin opened without a candidate window background: the picture imported there and taken
// back leaves the slot empty, and the well shows it empty.
TEST_F(BackgroundPageTest, RestoringAnEmptySlotEmptiesTheWell) {
    StampingPage stamp(&document);
    ASSERT_EQ(stamp.Apply(), 1);
    const std::filesystem::path saved = folder / "opened.tdskn";
    ASSERT_TRUE(document.saveToFile(saved));
    window->OpenFile(QString::fromStdString(saved.string()));
    // As the file had held no picture there.
    document.openedPictures[12] = {};
    document.pictures[12].clear(false);
    CDlgInPutWindowBg* bg = bind(12);
    ASSERT_TRUE(document.pictures[12].empty());
    import(bg, 40, 30);
    EXPECT_EQ(bg->PictureBox()->ImageSize(), QSize(40, 30));
    bg->RestoreButton()->click();
    EXPECT_TRUE(document.pictures[12].empty());
    // Restoring leaves the slot empty again, so the well shows no image, and its centre pixel is
    // painted white.
    EXPECT_EQ(bg->PictureBox()->ImageSize(), QSize(0, 0));
    const QImage shown = bg->PictureBox()->grab().toImage();
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(255, 255, 255));
}

TEST(BackgroundPage, UnboundItLeavesTheDocumentAlone) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    testing::FakeServices services;
    CDlgInPutWindowBg page(document, services);
    // A page never bound to a slot refreshes to 0.
    EXPECT_EQ(page.Refresh(), 0);
    testing::writeFile(folder / "a.png", testing::pngBytes(50, 50));
    services.openAnswers = {QString::fromStdString((folder / "a.png").string())};
    const std::uint64_t before = document.pictures[9].revision();
    page.OnImport();
    // The import does not touch slot 9, as the unchanged revision shows.
    EXPECT_EQ(document.pictures[9].revision(), before);
    page.StretchField(0)->SetValue(3);
    // Setting a stretch field on the unbound page leaves the horizontal window's left band at 4.
    EXPECT_EQ(document.comboH.header.stretch.left, 4);
}

}  // namespace
}  // namespace tandel
