// The picture behind the focused candidate: its node in every window tree, its page's import,
// restore and clear, the skin file that keeps it, the preview that draws it in every layout,
// and the Fcitx 5 theme that takes it as the highlight.
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "DlgInputFocusBg.h"
#include "MyStatic.h"
#include "PageFramework.h"
#include "SkinFileReader.h"
#include "StampingPage.h"
#include "WindowTabFixture.h"

namespace tandel {
namespace {

using testing::WindowTabFixture;

// The node's caption. The tests pick the node by this text, and the binding test expects it back
// as the page's caption.
const QString kNode = QStringLiteral("焦点候选背景");

class FocusBackgroundPageTest : public WindowTabFixture {
protected:
    // Kind 3 is the tab used when a test names none. The tests below pair kind 4 with kTabVertical
    // and every other kind with kTabHorizontal.
    CDlgInputFocusBg* focusPage(int windowKind = 3) const {
        return page(windowKind)->FocusBackgroundPage();
    }
    // Picks the node on the tab and layout given and imports a picture of that size.
    void importPicture(int width, int height, int windowKind = 3) {
        pick(kNode, windowKind);
        // This replaces any queued open-dialog answers with one picture file, so the Import click
        // reads that file without a real dialog.
        services.openAnswers = {pictureFile("focus.png", width, height)};
        focusPage(windowKind)->ImportButton()->click();
    }
    // How many pixels of the preview have the imported pictures' colour.
    int pictureColouredPixels() const {
        // The preview is grabbed as drawn now, so the count reflects the last redraw.
        const QImage shown = window->Preview()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // Only exact matches count, so blended edge pixels are left out; a preview without
                // the picture gives 0.
                count += shown.pixelColor(x, y) == QColor(0x33, 0x66, 0x99) ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(FocusBackgroundPageTest, PickingTheNodeShowsItsPageOnEveryTab) {
    for (int kind : {3, 4}) {
        showTab(kind == 4 ? kTabVertical : kTabHorizontal);
        for (int split : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " split " << split);
            // The layout button is clicked before picking, so the node is looked up in that
            // layout's tree; four kind and split pairs are checked in all.
            page(kind)->LayoutButton(split)->click();
            pick(kNode, kind);
            ASSERT_EQ(page(kind)->ShownPage(), focusPage(kind));
            const ElementBinding& b = focusPage(kind)->Binding();
            EXPECT_EQ(b.controlId, kFocusBackgroundNode);
            EXPECT_EQ(b.pictureSlot, 24);
            EXPECT_EQ(b.caption, kNode);
            // The edit area stays hidden while this page is shown.
            EXPECT_FALSE(window->EditAreaShown());
        }
    }
}

TEST_F(FocusBackgroundPageTest, ImportRestoreAndClear) {
    pick(kNode);
    CDlgInputFocusBg* p = focusPage();
    EXPECT_TRUE(p->ImportButton()->isEnabled());
    EXPECT_FALSE(p->RestoreButton()->isEnabled());
    // A new skin starts with slot 24 empty, so only Import is enabled.
    EXPECT_FALSE(p->ClearButton()->isEnabled()) << "a new skin has none";

    importPicture(40, 20);
    // The slot keeps encoded bytes, so the size is checked by decoding them.
    EXPECT_EQ(DecodePicture(document.pictures[24].bytes()).size(), QSize(40, 20));
    EXPECT_EQ(p->PictureBox()->ImageSize(), QSize(40, 20));
    EXPECT_TRUE(document.hasFocusPicture());
    EXPECT_TRUE(p->RestoreButton()->isEnabled());
    EXPECT_TRUE(p->ClearButton()->isEnabled());
    EXPECT_TRUE(window->SkinChanged());

    // A new skin had none to restore.
    p->RestoreButton()->click();
    // Restore goes back to the skin's starting picture, which for a new skin is none, so the slot
    // empties and both buttons disable.
    EXPECT_TRUE(document.pictures[24].empty());
    EXPECT_FALSE(p->RestoreButton()->isEnabled());
    EXPECT_FALSE(p->ClearButton()->isEnabled());

    importPicture(30, 10);
    // Clear after a second import empties the slot, and Restore is disabled afterwards as well.
    p->ClearButton()->click();
    EXPECT_TRUE(document.pictures[24].empty());
    EXPECT_FALSE(document.hasFocusPicture());
    EXPECT_FALSE(p->ClearButton()->isEnabled());
    EXPECT_FALSE(p->RestoreButton()->isEnabled());
}

TEST_F(FocusBackgroundPageTest, PicturesOverTheLimitAreRefusedAsEverywhere) {
    const struct {
        int width, height;
        bool accepted;
    } cases[] = {{800, 600, true}, {801, 600, false}, {800, 601, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        // Each case resets the slot and the message log, so an earlier accepted case cannot leave
        // hasFocusPicture true or a stale message behind.
        document.clearPicture(24);
        services.messages.clear();
        importPicture(c.width, c.height);
        EXPECT_EQ(document.hasFocusPicture(), c.accepted);
        EXPECT_EQ(services.messageTexts(),
                  c.accepted ? QStringList() : QStringList{QString::fromUtf16(kPictureTooLarge)});
    }
}

TEST_F(FocusBackgroundPageTest, TheSkinFileKeepsItAndRestoreBringsItBack) {
    importPicture(40, 20);
    const std::filesystem::path file = folder / "focus.tdskn";
    StampingPage stamp(&document);
    // The stamp has to apply before saving, or the test stops here.
    ASSERT_EQ(stamp.Apply(), 1);
    ASSERT_TRUE(document.saveToFile(file));
    std::optional<OpenedSkinFile> opened = openSkinFile(file, nullptr);
    ASSERT_TRUE(opened);
    // The saved file's cloud picture list names slot 24 at index 5.
    EXPECT_EQ(opened->sections.cloudPictures.slots[5], 24);

    // Opening the file makes its 40 x 20 picture the one Restore returns to, which the last check
    // relies on.
    window->OpenFile(QString::fromStdString(file.string()));
    ASSERT_TRUE(document.hasFocusPicture());
    EXPECT_EQ(DecodePicture(document.pictures[24].bytes()).size(), QSize(40, 20));
    pick(kNode);
    EXPECT_EQ(focusPage()->PictureBox()->ImageSize(), QSize(40, 20));
    focusPage()->ClearButton()->click();
    EXPECT_FALSE(document.hasFocusPicture());
    // A different 12 x 12 picture is imported, so Restore has to bring back the file's picture
    // rather than this one.
    importPicture(12, 12);
    focusPage()->RestoreButton()->click();
    EXPECT_EQ(DecodePicture(document.pictures[24].bytes()).size(), QSize(40, 20))
        << "the opened file's picture";
}

TEST_F(FocusBackgroundPageTest, ThePreviewDrawsItBehindTheFocusedCandidateInEveryLayout) {
    const struct { int windowKind, splitFlag; } layouts[] = {{3, 0}, {3, 1}, {4, 0}, {4, 1}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(::testing::Message() << "kind " << l.windowKind << " split " << l.splitFlag);
        showTab(l.windowKind == 4 ? kTabVertical : kTabHorizontal);
        page(l.windowKind)->LayoutButton(l.splitFlag)->click();
        pick(kNode, l.windowKind);
        // The document persists between layouts, so the previous iteration's import is cleared
        // first; otherwise the zero-pixel check would fail.
        if (focusPage(l.windowKind)->ClearButton()->isEnabled()) {
            focusPage(l.windowKind)->ClearButton()->click();  // the last layout's import
        }
        EXPECT_EQ(pictureColouredPixels(), 0);
        // By the estimate below, the candidate grows to about 36 x 22, or 792 pixels, which clears
        // the 200 threshold with room to spare.
        importPicture(40, 20, l.windowKind);
        // A candidate some 30 pixels wide and 16 high, grown by 3 on each side.
        EXPECT_GT(pictureColouredPixels(), 200);
    }
}

TEST_F(FocusBackgroundPageTest, TheFcitxThemeTakesItAsTheHighlight) {
    importPicture(40, 20);
    const std::filesystem::path theme = folder / "data" / "fcitx5" / "themes" / "focus";
    // The folder is created first because it is handed to the export as the folder dialog's
    // answer.
    std::filesystem::create_directories(theme);
    services.folderAnswers = {QString::fromStdString(theme.string())};
    window->OnExportFcitx5();
    const std::vector<std::uint8_t> bytes = testing::readFile(theme / "theme.conf");
    const std::string conf(bytes.begin(), bytes.end());
    // The highlight section needs a fully transparent colour and must point at the picture that
    // the export writes beside theme.conf.
    EXPECT_NE(conf.find("[InputPanel/Highlight]\nColor=#00000000\nImage=highlight.png\n"),
              std::string::npos)
        << conf;
    EXPECT_TRUE(std::filesystem::exists(theme / "highlight.png"));
}

}  // namespace
}  // namespace tandel
