/*
 * Tests that turn Fcitx 5 theme folders into skins: readFcitxTheme reads a folder holding
 * theme.conf and its pictures into an ImportedTheme, and applyFcitxTheme writes that into a
 * SkinDocument. Most tests write a small theme into a TemporaryFolder through the helpers below,
 * then check where backgrounds, overlays, margins, colours, highlight, page buttons, fonts and
 * metadata land, which notices are raised and which themes are refused. Every import goes through
 * isolated(), so a classicui.conf outside the test never supplies a font. The INI reader is
 * checked against readWithFcitx, and the last test round-trips the installed themes through save,
 * load and exportFcitxTheme.
 */
#include "FcitxThemeImport.h"

#include <gtest/gtest.h>

#include <map>

#include "Codecs.h"
#include "FcitxConf.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "ThemeIni.h"

namespace tandel::fcitx {
namespace {

namespace fs = std::filesystem;
using testing::pngBytes;
using testing::TemporaryFolder;

using PictureFiles = std::map<std::string, std::vector<std::uint8_t>>;

// Copies the characters as raw bytes, with no terminator, so text and pictures go through the same
// writeFile call.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A theme folder holding conf as theme.conf and the pictures beside it.
void writeTheme(const fs::path& folder, std::string_view conf, const PictureFiles& pictures = {}) {
    // Makes the folder and any missing parents, so a theme can be written into a fresh
    // TemporaryFolder.
    fs::create_directories(folder);
    testing::writeFile(folder / "theme.conf", bytesOf(conf));
    // Each picture is written beside theme.conf under its own name, so Image= and Overlay= keys
    // can name it relative to the theme.
    for (const auto& [name, bytes] : pictures) {
        testing::writeFile(folder / name, bytes);
    }
}

// classicui.conf that names no font, so that the user's own never takes part.
ImportOptions isolated(const TemporaryFolder& temp) {
    ImportOptions options;
    // The file is not created here. The font test writes to this path when a case needs
    // classicui.conf to name a font.
    options.classicUiConf = temp / "no-classicui.conf";
    return options;
}

ImportedTheme imported(const TemporaryFolder& temp, std::string_view conf,
                       const PictureFiles& pictures = {}) {
    // Always uses the folder name "theme", which is the name the metadata test expects when the
    // conf has no Name.
    writeTheme(temp / "theme", conf, pictures);
    std::string why;
    std::optional<ImportedTheme> theme = readFcitxTheme(temp / "theme", isolated(temp), &why);
    // This is EXPECT rather than ASSERT, so a refused theme is reported and a default
    // ImportedTheme is returned. The caller's own checks then fail instead of the test stopping.
    EXPECT_TRUE(theme) << why;
    return theme.value_or(ImportedTheme{});
}

Bitmap decodedPicture(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    std::string why;
    // A failed decode is reported but image.still is still returned, so the caller's size checks
    // fail as well.
    EXPECT_TRUE(decodeImage(bytes, image, &why)) << why;
    return image.still;
}

// An empty detail matches any notice of the kind. A non-empty one must equal the notice's detail
// exactly.
bool hasImportNotice(const ImportedTheme& theme, ImportNoticeKind kind,
                     const std::string& detail = {}) {
    for (const ImportNotice& n : theme.notices) {
        if (n.kind == kind && (detail.empty() || n.detail == detail)) {
            return true;
        }
    }
    return false;
}

// "#rrggbb[aa]" as 0xRRGGBB.
std::uint32_t rgbOf(const std::string& colour) {
    // Takes only the six hex digits after '#', so the alpha of "#rrggbbaa" is dropped. For
    // example, "#2196F3ff" gives 0x2196F3.
    return std::uint32_t(std::stoul(colour.substr(1, 6), nullptr, 16));
}

// The defaulted == compares all four sides, so one EXPECT_EQ checks a whole set of margins.
struct Margins {
    int top, bottom, left, right;
    bool operator==(const Margins&) const = default;
};

// The order is top, bottom, left, right, and the braced Margins values in the tests follow that
// order.
Margins marginsOf(const TextElement& e) {
    return {e.marginTop, e.marginBottom, e.marginLeft, e.marginRight};
}

// Fcitx's own reader is the reference. Every section and key it keeps must be found by IniFile
// with the same value. The explicit checks then pin the cases that matter: a repeated section and
// key, quotes, escapes and CRLF line ends.
TEST(ThemeIniTest, ReadsAsFcitxReads) {
    const std::string text =
        "# a comment\n"
        "[Metadata]\n"
        "Name[zh_CN]=默认\n"
        "Name = Plain  \n"
        "Description=\"Two words \\\"quoted\\\"\"\n"
        "Escaped=a\\\\b\\nc\n"
        "\n"
        "[InputPanel/Background]\r\n"
        "Image=panel.png\r\n"
        "[Metadata]\n"
        "Author=Someone\n"
        "Name=Later wins\n";
    // A null pointer is passed for the reason, since this text must parse.
    std::optional<IniFile> ini = IniFile::parse(text, FcitxVersion::V5_0, nullptr);
    ASSERT_TRUE(ini);
    const Conf fcitx = readWithFcitx(text);
    for (const auto& [section, keys] : fcitx) {
        for (const auto& [key, value] : keys) {
            const std::string* ours = ini->find(section, key);
            ASSERT_NE(ours, nullptr) << section << "/" << key;
            EXPECT_EQ(*ours, value) << section << "/" << key;
        }
    }
    // [Metadata] appears twice, and the later Name replaces "Plain". Name[zh_CN] is kept as a
    // separate key.
    EXPECT_EQ(*ini->find("Metadata", "Name"), "Later wins");
    EXPECT_EQ(*ini->find("Metadata", "Description"), "Two words \"quoted\"");
    // In the file the value reads a\\b\nc. It unescapes to a, one backslash, b, a newline and c.
    EXPECT_EQ(*ini->find("Metadata", "Escaped"), "a\\b\nc");
    EXPECT_TRUE(ini->hasSectionUnder("InputPanel"));
    // "Input" is a string prefix of "InputPanel" but not a section path above it, so it must not
    // match.
    EXPECT_FALSE(ini->hasSectionUnder("Input"));
    EXPECT_FALSE(ini->hasSectionUnder("Menu"));
}

// Each case is checked two ways: the parse result must match the flag, and the reason must be
// filled exactly when the text is refused.
TEST(ThemeIniTest, RefusesTextThatIsNotUtf8) {
    const struct {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"Name=plain", true},
        {"Name=\xe9\xbb\x98\xe8\xae\xa4", true},  // 默认
        {"Name=\xf0\x9f\x98\x80", true},          // U+1F600
        {"Name=\xc4\xac\xc8\xcf", false},         // 默认 in GBK
        {"Name=\xc0\xaf", false},                 // an overlong "/"
        {"Name=\xed\xa0\x80", false},             // a surrogate
        {"Name=\xe9\xbb", false},                 // cut short
        {"Name=\xf4\x90\x80\x80", false},         // past U+10FFFF
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(IniFile::parse(c.bytes, FcitxVersion::V5_0, &why).has_value(), c.utf8) << c.bytes;
        // The reason stays empty on success, so a refusal that forgets to give one shows up here.
        EXPECT_EQ(why.empty(), c.utf8);
    }
}

TEST(FcitxImportTest, BackgroundImageWithItsMarginsAsStretchBands) {
    TemporaryFolder temp;
    // A 30 x 20 picture whose bytes are compared unchanged against each slot below.
    const std::vector<std::uint8_t> panel = pngBytes(30, 20, 0xFF112233);
    const ImportedTheme theme = imported(temp,
                                         "[InputPanel/Background]\nImage=panel.png\n"
                                         "[InputPanel/Background/Margin]\n"
                                         "Left=4\nRight=5\nTop=6\nBottom=7\n",
                                         {{"panel.png", panel}});
    SkinDocument document;
    applyFcitxTheme(theme, document);
    // Slots 9 to 14 are six slots, one for each stretch spec checked below. Every one must hold
    // the theme's file byte for byte, not a re-encoded copy.
    for (int slot = 9; slot <= 14; ++slot) {
        const std::span<const std::uint8_t> bytes = document.pictures[std::size_t(slot)].bytes();
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), panel.begin(), panel.end())) << slot;
    }
    // The Margin section's Left, Right, Top and Bottom become the stretch bands of both combined
    // layouts and of both parts of the two split layouts.
    for (const StretchSpec* s :
         {&document.comboH.header.stretch, &document.comboV.header.stretch,
          &document.splitH.header.compStretch, &document.splitH.header.candStretch,
          &document.splitV.header.compStretch, &document.splitV.header.candStretch}) {
        EXPECT_EQ(s->mode, 0);
        EXPECT_EQ(s->left, 4);
        EXPECT_EQ(s->right, 5);
        EXPECT_EQ(s->top, 6);
        EXPECT_EQ(s->bottom, 7);
    }
}

// Each case gives the picture's expected size and the colours at the corner and inside the border.
// With no Image, the background is drawn from Color, BorderColor and BorderWidth.
TEST(FcitxImportTest, ColouredBackgroundIsDrawnAsFcitxDrawsIt) {
    const struct {
        const char* conf;
        int width, height;
        std::uint32_t corner, inside;  // 0xAARRGGBB
        int border;
    } cases[] = {
        // Margins of 2: 4 + 20 each way, a 2-pixel border.
        {"Color=#ffffff\nBorderColor=#2196F3\nBorderWidth=2\n"
         "[InputPanel/Background/Margin]\nLeft=2\nRight=2\nTop=2\nBottom=2\n",
         24, 24, 0xFF2196F3, 0xFFFFFFFF, 2},
        // The border is no wider than the narrowest margin.
        {"Color=#10203040\nBorderColor=#ff0000\nBorderWidth=5\n"
         "[InputPanel/Background/Margin]\nLeft=1\nRight=15\nTop=3\nBottom=3\n",
         16 + 20, 6 + 20, 0xFFFF0000, 0x40102030, 1},
        // Margins longer than 20 make the middle as long as they are.
        {"Color=#00ff00\n[InputPanel/Background/Margin]\nLeft=12\nRight=12\n", 48, 20, 0xFF00FF00,
         0xFF00FF00, 0},
        // Nothing but Fcitx's white.
        {"", 20, 20, 0xFFFFFFFF, 0xFFFFFFFF, 0},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        const ImportedTheme theme =
            imported(temp, std::string("[InputPanel/Background]\n") + c.conf);
        const Bitmap drawn = decodedPicture(theme.background.bytes);
        ASSERT_EQ(drawn.width(), c.width) << c.conf;
        ASSERT_EQ(drawn.height(), c.height) << c.conf;
        EXPECT_EQ(theme.background.width, c.width);
        EXPECT_EQ(drawn.argb(0, 0), c.corner) << c.conf;
        EXPECT_EQ(drawn.argb(c.width - 1, c.height - 1), c.corner) << c.conf;
        // The pixel at (border, border) is the first one inside the border. With no border that is
        // the corner itself, which is why the last two cases give the same colour for both.
        EXPECT_EQ(drawn.argb(c.border, c.border), c.inside) << c.conf;
        EXPECT_EQ(drawn.argb(c.width / 2, c.height / 2), c.inside) << c.conf;
    }
}

// The expected places follow from the 10 x 6 overlay. Right-aligned x is offset + width (Top
// Right: -2 + 10 = 8). Bottom-aligned y is offset + height (Bottom Right: 4 + 6 = 10). Centred
// places subtract half the size (Center: 3 - 5 = -2 and 4 - 3 = 1).
TEST(FcitxImportTest, OverlayKeepsItsPlaceInEveryAlignment) {
    const struct {
        const char* gravity;  // null: no Gravity key
        int offsetX, offsetY;
        int alignment, x, y;
    } cases[] = {
        {nullptr, 3, 4, kTopLeft, 3, 4},
        {"Top Left", 3, 4, kTopLeft, 3, 4},
        {"Top Right", -2, 0, kTopRight, 8, 0},
        {"Center", 3, 4, kCentre, -2, 1},
        {"Bottom Center", 0, 2, kBottomCentre, -5, 8},
        {"Bottom Right", 3, 4, kBottomRight, 13, 10},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        std::string conf = "[InputPanel/Background]\nOverlay=deco.png\nOverlayOffsetX=" +
                           std::to_string(c.offsetX) +
                           "\nOverlayOffsetY=" + std::to_string(c.offsetY) + "\n";
        if (c.gravity != nullptr) {
            conf += std::string("Gravity=") + c.gravity + "\n";
        }
        const ImportedTheme theme = imported(temp, conf, {{"deco.png", pngBytes(10, 6)}});
        SkinDocument document;
        applyFcitxTheme(theme, document);
        // Each of the six elements gets its own picture slot, stepping by 5 from 26 to 51. Each
        // slot must be marked included and hold the picture.
        for (const auto& [element, slot] :
             {std::pair{&document.comboH.customPictures[0], 26},
              std::pair{&document.comboV.customPictures[0], 31},
              std::pair{&document.splitH.compCustomPictures[0], 36},
              std::pair{&document.splitH.candCustomPictures[0], 41},
              std::pair{&document.splitV.compCustomPictures[0], 46},
              std::pair{&document.splitV.candCustomPictures[0], 51}}) {
            EXPECT_EQ(element->alignment, c.alignment) << slot;
            EXPECT_EQ(element->x, c.x) << (c.gravity ? c.gravity : "none");
            EXPECT_EQ(element->y, c.y) << (c.gravity ? c.gravity : "none");
            EXPECT_EQ(element->width, 10);
            EXPECT_EQ(element->height, 6);
            EXPECT_EQ(element->picture, slot);
            EXPECT_EQ(document.pictureIncluded[slot], 1) << slot;
            EXPECT_FALSE(document.pictures[std::size_t(slot)].empty()) << slot;
        }
    }
}

TEST(FcitxImportTest, MarginsPutTheTextWhereFcitxPutsIt) {
    TemporaryFolder temp;
    const ImportedTheme theme =
        imported(temp,
                 "[InputPanel/ContentMargin]\nLeft=1\nTop=2\nRight=3\nBottom=4\n"
                 "[InputPanel/TextMargin]\nLeft=5\nTop=6\nRight=7\nBottom=8\n"
                 "[InputPanel/PrevPage]\nImage=prev.png\n[InputPanel/NextPage]\nImage=next.png\n",
                 {{"prev.png", pngBytes(16, 24)}, {"next.png", pngBytes(14, 24)}});
    SkinDocument document;
    applyFcitxTheme(theme, document);
    // Left: 1 + 5; top: 2 + 6; right: 3 + 7, and the 30 pixels of the buttons after the
    // candidates; bottom: 4 + 8. Between the two lines 8 + 6.
    const Margins pinyinInCombined{8, 8, 6, 10}, candidatesInCombined{6, 12, 6, 40};
    const Margins pinyinAlone{8, 12, 6, 10}, candidatesAlone{8, 12, 6, 40};
    for (const ComboSection* w : {&document.comboH, &document.comboV}) {
        EXPECT_EQ(marginsOf(w->compText), pinyinInCombined);
        EXPECT_EQ(marginsOf(w->candText), candidatesInCombined);
        // The content margin is folded into the text margins above rather than kept as the
        // window's outer margin.
        EXPECT_EQ(w->header.outerMargins.left + w->header.outerMargins.top, 0);
    }
    for (const SplitSection* w : {&document.splitH, &document.splitV}) {
        EXPECT_EQ(marginsOf(w->compText), pinyinAlone);
        EXPECT_EQ(marginsOf(w->candText), candidatesAlone);
    }
    // The buttons at the bottom right inside the content margin, the next one outermost.
    const ButtonElement& next = document.comboH.nextPageButton;
    const ButtonElement& prev = document.comboH.prevPageButton;
    EXPECT_EQ(next.alignment, kBottomRight);
    // The right content margin 3 plus the next button's own width 14. For bottom-right elements, x
    // and y measure from the right and bottom edges to the element's near corner.
    EXPECT_EQ(next.x, 3 + 14);
    EXPECT_EQ(next.y, 4 + 24);
    EXPECT_EQ(prev.alignment, kBottomRight);
    // The previous button sits left of the next one, so its x also includes the next button's 14
    // pixels.
    EXPECT_EQ(prev.x, 3 + 14 + 16);
    EXPECT_EQ(prev.y, 4 + 24);
    // The gap detail here is 12, which equals TextMargin's Left 5 plus Right 7.
    EXPECT_TRUE(hasImportNotice(theme, ImportNoticeKind::CandidateGap, "12"));
}

// Fcitx's #rrggbb is stored as a COLORREF with 0xFF on top, so red and blue swap places. For
// example, #102030 becomes 0xFF302010. The decimal "16 32 48" names the same colour.
TEST(FcitxImportTest, ColoursGoToTheirTexts) {
    const struct {
        const char* conf;
        std::uint32_t text, focus, comment;  // COLORREF
    } cases[] = {
        {"NormalColor=#102030\nHighlightCandidateColor=#405060ff\nCandidateCommentColor=#708090\n",
         0xFF302010, 0xFF605040, 0xFF908070},
        // Fcitx 5.0 draws comments in the candidates' colour.
        {"NormalColor=#102030\n", 0xFF302010, 0xFFFFFFFF, 0xFF302010},
        // Fcitx's defaults, and the older decimal form.
        {"", 0xFF000000, 0xFFFFFFFF, 0xFF000000},
        {"NormalColor=16 32 48\n", 0xFF302010, 0xFFFFFFFF, 0xFF302010},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        const ImportedTheme theme = imported(temp, std::string("[InputPanel]\n") + c.conf);
        SkinDocument document;
        applyFcitxTheme(theme, document);
        for (const ComboSection* w : {&document.comboH, &document.comboV}) {
            EXPECT_EQ(w->candText.colour, c.text) << c.conf;
            EXPECT_EQ(w->compText.colour, c.text) << c.conf;
            EXPECT_EQ(w->header.focusColour, c.focus) << c.conf;
            EXPECT_EQ(w->header.auxColour, c.comment) << c.conf;
        }
        for (const SplitSection* w : {&document.splitH, &document.splitV}) {
            EXPECT_EQ(w->candText.colour, c.text) << c.conf;
            EXPECT_EQ(w->header.focusColour, c.focus) << c.conf;
            EXPECT_EQ(w->header.auxColour, c.comment) << c.conf;
        }
        // The colour settings hold the text and focused colours without the top byte.
        EXPECT_EQ(document.colourSettings[2].colour, c.text & 0xFFFFFF);
        EXPECT_EQ(document.colourSettings[3].colour, c.focus & 0xFFFFFF);
    }
}

TEST(FcitxImportTest, HighlightBecomesTheFocusedCandidatePicture) {
    // Read back as 0xFFFF0000 in the first case, because the image is drawn unchanged.
    const std::vector<std::uint8_t> image = pngBytes(38, 23, 0xFF0000FF);
    const struct {
        const char* conf;
        bool picture;
        int width, height;
        std::uint32_t middle;  // 0xAARRGGBB
    } cases[] = {
        {"[InputPanel/Highlight]\nImage=highlight.png\n", true, 38, 23, 0xFFFF0000},
        // Fcitx's picture of a colour: the margins plus a middle of 20.
        {"[InputPanel/Highlight]\nColor=#2196F3\n"
         "[InputPanel/Highlight/Margin]\nLeft=10\nRight=10\nTop=7\nBottom=7\n",
         true, 40, 34, 0xFF2196F3},
        // What our export writes for a skin without one: nothing to draw.
        {"[InputPanel/Highlight]\nColor=#00000000\n", false, 0, 0, 0},
        // Without the section Fcitx highlights in white.
        {"", true, 20, 20, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        const ImportedTheme theme = imported(temp, c.conf, {{"highlight.png", image}});
        SkinDocument document;
        applyFcitxTheme(theme, document);
        // A fully transparent Color must leave no focus picture at all, so the size and colour
        // checks run only when one is expected.
        ASSERT_EQ(document.hasFocusPicture(), c.picture) << c.conf;
        if (c.picture) {
            const Bitmap drawn = decodedPicture(document.pictures[kFocusPictureSlot].bytes());
            EXPECT_EQ(drawn.width(), c.width) << c.conf;
            EXPECT_EQ(drawn.height(), c.height) << c.conf;
            EXPECT_EQ(drawn.argb(c.width / 2, c.height / 2), c.middle) << c.conf;
        }
    }
}

// Each page button becomes a horizontal strip of four frames, so the strip is four times the
// picture's width. Only the alpha changes between frames. For example, 70 % of 255 is 178.5 and 30
// % is 76.5, stored as 179 and 77. For alpha 128 they give 89.6 and 38.4, stored as 90 and 38.
TEST(FcitxImportTest, PageButtonsShowTheStatesFcitxShows) {
    TemporaryFolder temp;
    const ImportedTheme theme = imported(
        temp,
        "[InputPanel]\nPageButtonAlignment=Top\n"
        "[InputPanel/PrevPage]\nImage=prev.png\n[InputPanel/NextPage]\nImage=next.png\n",
        {{"prev.png", pngBytes(16, 24, 0x336699FF)}, {"next.png", pngBytes(10, 20, 0x11223380)}});
    SkinDocument document;
    applyFcitxTheme(theme, document);
    const struct {
        int slot;
        const ButtonElement* button;
        int width, height;
        std::uint32_t rgb;
        // The pictures are built as 0xRRGGBBAA, which is why 0x11223380 yields rgb 0x112233 with
        // alpha 128.
        int alpha[4];  // normal, mouse over 70 %, pressed as normal, unavailable 30 %
    } cases[] = {
        {17, &document.comboH.prevPageButton, 16, 24, 0x336699, {255, 179, 255, 77}},
        {16, &document.comboH.nextPageButton, 10, 20, 0x112233, {128, 90, 128, 38}},
    };
    for (const auto& c : cases) {
        const Bitmap strip = decodedPicture(document.pictures[std::size_t(c.slot)].bytes());
        ASSERT_EQ(strip.width(), 4 * c.width);
        ASSERT_EQ(strip.height(), c.height);
        for (int state = 0; state < 4; ++state) {
            // Samples one pixel in from each frame's left edge and one row down, clear of the
            // frame boundary.
            const std::uint32_t pixel = strip.argb(state * c.width + 1, 1);
            EXPECT_EQ(pixel >> 24, std::uint32_t(c.alpha[state])) << c.slot << " " << state;
            EXPECT_EQ(pixel & 0xFFFFFF, c.rgb) << c.slot << " " << state;
        }
        EXPECT_EQ(c.button->picture, c.slot);
        EXPECT_EQ(c.button->width, c.width);
        EXPECT_EQ(c.button->height, c.height);
        // The top row, inside the content margin (none here).
        EXPECT_EQ(c.button->alignment, kTopRight);
        EXPECT_EQ(c.button->y, 0);
    }
}

// The font comes from the first source that names one: the option, then the theme, then
// classicui.conf, and otherwise Sans at 13 pixels. Point sizes become pixels at 4/3: 12 gives 16,
// 9 gives 12 and 15 gives 20, while "18px" is taken as 18. Some faces are renamed, as the table
// shows.
TEST(FcitxImportTest, FontComesFromTheOptionTheThemeOrClassicUi) {
    const struct {
        const char* option;     // --font, or null
        const char* themeFont;  // [InputPanel] Font, or null
        const char* classicUi;  // classicui.conf's Font, or null
        const char* face;
        int pixels;
        bool bold;
    } cases[] = {
        {"AR PL UMing CN, 12", "Serif 20", "Monospace 30", "宋体", 16, false},
        {nullptr, "DejaVu Serif, Bold 9", "Monospace 30", "DejaVu Serif", 12, true},
        {nullptr, nullptr, "Liberation Sans 15", "Arial", 20, false},
        {nullptr, nullptr, "Noto Sans CJK SC Bold 18px", "Noto Sans CJK SC", 18, true},
        // Fcitx's own when nothing names one.
        {nullptr, nullptr, nullptr, "Sans", 13, false},
        // A theme font without a size counts as none.
        {nullptr, "Serif", nullptr, "Sans", 13, false},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        // Every case writes an [InputPanel] section, adding Font only when the case names a theme
        // font.
        writeTheme(temp / "theme", c.themeFont != nullptr
                                       ? std::string("[InputPanel]\nFont=") + c.themeFont + "\n"
                                       : std::string("[InputPanel]\n"));
        ImportOptions options = isolated(temp);
        if (c.classicUi != nullptr) {
            // classicui.conf is written with the font quoted, next to an unrelated Theme key.
            testing::writeFile(*options.classicUiConf,
                               bytesOf(std::string("Theme=x\nFont=\"") + c.classicUi + "\"\n"));
        }
        if (c.option != nullptr) {
            options.font = c.option;
        }
        std::string why;
        std::optional<ImportedTheme> theme = readFcitxTheme(temp / "theme", options, &why);
        ASSERT_TRUE(theme) << why;
        SkinDocument document;
        applyFcitxTheme(*theme, document);
        for (const TextElement* t : {&document.comboH.candText, &document.comboV.compText,
                                     &document.splitH.candText, &document.splitV.compText}) {
            // The Chinese and Latin faces both get the same face, and both must be set in every
            // layout checked.
            EXPECT_EQ(utf16ToUtf8(fixedText(t->cnFont)), c.face) << c.face;
            EXPECT_EQ(utf16ToUtf8(fixedText(t->enFont)), c.face) << c.face;
            EXPECT_EQ(t->cnFontSize, c.pixels) << c.face;
            EXPECT_EQ(t->bold != 0, c.bold) << c.face;
        }
        // The document-wide font setting at index 3 carries the same pixel size.
        EXPECT_EQ(document.fontSettings[3].size, c.pixels);
    }
}

// Name[zh_CN] is taken over the plain Name, and other languages such as Name[ja] are ignored. With
// no Name at all, the theme takes the name of its folder, "theme".
TEST(FcitxImportTest, MetadataPrefersTheChineseName) {
    const struct {
        const char* conf;
        const char16_t* name;
    } cases[] = {
        {"[Metadata]\nName=Plain\nName[zh_CN]=默认\nName[ja]=デフォルト\n", u"默认"},
        {"[Metadata]\nName=Plain\nName[ja]=デフォルト\n", u"Plain"},
        // A theme without a name is named after its folder.
        {"[Metadata]\nAuthor=A\n", u"theme"},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        // Every case's conf ends inside [Metadata], so the appended Author and Description belong
        // to that section.
        const ImportedTheme theme =
            imported(temp, std::string(c.conf) + "Author=Fcitx\nDescription=Line one\\nLine two\n");
        SkinDocument document;
        applyFcitxTheme(theme, document);
        EXPECT_EQ(fixedText(document.header.name), std::u16string_view(c.name));
        EXPECT_EQ(fixedText(document.header.author), u"Fcitx");
        // The \n escape in Description becomes a CRLF pair in the skin header.
        EXPECT_EQ(fixedText(document.header.description), u"Line one\r\nLine two");
        // The import must fill in a skin id, even though the theme has none.
        EXPECT_NE(document.header.skinId[0], '\0');
    }
}

// Each case holds one thing a skin cannot represent, and must raise a notice of the right kind
// with the detail shown. The final plain theme, which only sets what a skin holds, must raise
// none.
TEST(FcitxImportTest, WhatASkinCannotHoldIsListed) {
    const struct {
        const char* conf;
        ImportNoticeKind kind;
        const char* detail;
    } cases[] = {
        {"[InputPanel]\nEnableBlur=True\n", ImportNoticeKind::Blur, ""},
        {"[InputPanel/BlurMargin]\nLeft=3\n", ImportNoticeKind::Blur, ""},
        {"[InputPanel/ShadowMargin]\nLeft=5\nBottom=2\n", ImportNoticeKind::ShadowMargin,
         "5, 0, 0, 2"},
        {"[Menu/Background]\nColor=#ffffff\n", ImportNoticeKind::Menu, ""},
        {"[InputPanel/Background]\nImage=panel.svg\n", ImportNoticeKind::UnreadablePicture,
         "panel.svg"},
        {"[InputPanel]\nNormalColor=red\n", ImportNoticeKind::BadValue,
         "InputPanel/NormalColor=red"},
        {"[InputPanel/TextMargin]\nLeft=-1\n", ImportNoticeKind::BadValue,
         "InputPanel/TextMargin/Left=-1"},
        {"[InputPanel]\nHighlightColor=#ffffff\n", ImportNoticeKind::PinyinMarking,
         "#ffffffff / #a5a5a5ff"},
        {"[InputPanel/Background]\nOverlay=deco.png\nHideOverlayIfOversize=True\n",
         ImportNoticeKind::OverlayClip, ""},
        {"[InputPanel/Highlight/Margin]\nLeft=5\nTop=5\nRight=5\nBottom=5\n",
         ImportNoticeKind::HighlightReach, "5, 5, 5, 5"},
        {"[InputPanel/PrevPage]\nImage=prev.png\n", ImportNoticeKind::NoPageButtons, ""},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        // Every case gets the same three pictures, so only the conf differs between cases. The SVG
        // file exists but cannot be read as a picture.
        const ImportedTheme theme = imported(temp, c.conf,
                                             {{"panel.svg", bytesOf("<svg/>")},
                                              {"deco.png", pngBytes(4, 4)},
                                              {"prev.png", pngBytes(4, 4)}});
        EXPECT_TRUE(hasImportNotice(theme, c.kind, c.detail)) << c.conf;
    }
    // A theme that holds only what a skin holds has nothing to list.
    TemporaryFolder temp;
    const ImportedTheme plain =
        imported(temp,
                 "[InputPanel]\nNormalColor=#000000\nHighlightColor=#000000\n"
                 "HighlightBackgroundColor=#00000000\n"
                 "[InputPanel/TextMargin]\nLeft=4\nRight=4\n"
                 "[InputPanel/Highlight/Margin]\nLeft=3\nTop=3\nRight=3\nBottom=3\n"
                 "[InputPanel/PrevPage]\nImage=prev.png\n[InputPanel/NextPage]\nImage=prev.png\n",
                 {{"prev.png", pngBytes(4, 4)}});
    // The streamed message is evaluated only when the expectation fails, that is when notices
    // holds at least one entry, so front() has something to return.
    EXPECT_TRUE(plain.notices.empty()) << int(plain.notices.front().kind);
}

// Each case must be refused, and its reason must contain the given text. The last line checks that
// 800 x 600, the limit the messages name, is still accepted.
TEST(FcitxImportTest, ThemesTheEditorCannotTakeAreRefused) {
    const struct {
        const char* conf;                   // null: no theme.conf
        std::vector<std::uint8_t> picture;  // as pic.png
        const char* font;
        const char* reason;
    } cases[] = {
        {nullptr, {}, nullptr, "has no theme.conf"},
        {"[Metadata]\nName=\xc4\xac\xc8\xcf\n", {}, nullptr, "not UTF-8"},
        {"[InputPanel/Background]\nImage=missing.png\n", {}, nullptr, "missing.png is missing"},
        {"[InputPanel/Background]\nImage=pic.png\n", bytesOf("not a picture"), nullptr,
         "pic.png cannot be read"},
        {"[InputPanel/Background]\nImage=pic.png\n", pngBytes(801, 10), nullptr,
         "801 x 10 pixels, larger than the 800 x 600"},
        {"[InputPanel/Highlight]\nImage=pic.png\n", pngBytes(10, 601), nullptr, "10 x 601"},
        {"[InputPanel/Background]\nOverlay=../pic.png\n", {}, nullptr, "outside the theme"},
        {"[InputPanel/PrevPage]\nImage=pic.png\n[InputPanel/NextPage]\nImage=pic.png\n",
         pngBytes(201, 10), nullptr, "201 pixels wide"},
        {"[InputPanel/Background/Margin]\nLeft=400\nRight=400\n", {}, nullptr, "larger than"},
        {"", {}, "Sans", "ends in a size"},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        // The folder is made even when no theme.conf is written, so the first case is refused for
        // the missing file, not for a missing folder.
        fs::create_directories(temp / "theme");
        if (c.conf != nullptr) {
            writeTheme(temp / "theme", c.conf);
        }
        if (!c.picture.empty()) {
            testing::writeFile(temp / "theme" / "pic.png", c.picture);
        }
        // A real picture sits one level above the theme, so "../pic.png" is refused for leaving
        // the theme, not for being missing.
        testing::writeFile(temp / "pic.png", pngBytes(4, 4));
        ImportOptions options = isolated(temp);
        if (c.font != nullptr) {
            // A --font value with no size is refused, while a theme Font with no size is only
            // ignored, as the font test shows.
            options.font = c.font;
        }
        std::string why;
        EXPECT_FALSE(readFcitxTheme(temp / "theme", options, &why)) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // The largest picture the editor takes is taken.
    TemporaryFolder temp;
    // imported() EXPECTs success, so a refusal at exactly 800 x 600 fails here.
    imported(temp, "[InputPanel/Background]\nImage=pic.png\n", {{"pic.png", pngBytes(800, 600)}});
}

// Debian's themes (fcitx5-data, fcitx5-material-color) read, saved, read back, and exported
// again: what a skin holds comes back as the theme gave it.
TEST(FcitxImportTest, DebianThemesRoundTrip) {
    std::vector<fs::path> themes;
    // Reads the installed themes, keeping only "default" and the Material-Color-* folders.
    for (const fs::directory_entry& entry : fs::directory_iterator("/usr/share/fcitx5/themes")) {
        if (entry.path().filename() == "default" ||
            entry.path().filename().string().starts_with("Material-Color-")) {
            themes.push_back(entry.path());
        }
    }
    // The count pins the installed set, so a missing package fails here instead of silently
    // testing fewer themes.
    ASSERT_EQ(themes.size(), 11u) << "scripts/install-deps installs fcitx5-data and "
                                     "fcitx5-material-color";
    for (const fs::path& folder : themes) {
        SCOPED_TRACE(folder.string());
        TemporaryFolder temp;
        std::string why;
        std::optional<ImportedTheme> theme = readFcitxTheme(folder, isolated(temp), &why);
        ASSERT_TRUE(theme) << why;
        // The theme.conf text as installed, parsed by Fcitx's reader to give the values compared
        // below.
        const std::string original = [&] {
            const std::vector<std::uint8_t> bytes = testing::readFile(folder / "theme.conf");
            return std::string(bytes.begin(), bytes.end());
        }();
        const Conf before = readWithFcitx(original);
        {
            SkinDocument document;
            applyFcitxTheme(*theme, document);
            ASSERT_TRUE(document.saveToFile(temp / "imported.tdskn", &why)) << why;
        }
        SkinDocument reloaded;
        ASSERT_TRUE(reloaded.loadFromFile(temp / "imported.tdskn"));
        // The export uses default options, and its conf text is re-read with Fcitx's reader, so
        // both sides are compared as Fcitx sees them.
        const FcitxTheme again = exportFcitxTheme(reloaded, {});
        const Conf after = readWithFcitx(again.conf.text());

        // Returns the fallback when either the section or the key is absent, so missing margins
        // compare as "0".
        auto value = [](const Conf& conf, const std::string& section, const std::string& key,
                        const std::string& fallback) {
            auto s = conf.find(section);
            if (s == conf.end() || !s->second.contains(key)) {
                return fallback;
            }
            return s->second.at(key);
        };
        auto number = [&](const Conf& conf, const std::string& section, const std::string& key) {
            return std::stoi(value(conf, section, key, "0"));
        };
        // Lowercases and adds "ff" to a seven-character #rrggbb, so "#2196F3" and "#2196f3ff"
        // compare equal.
        auto colour = [&](const Conf& conf, const std::string& key, const std::string& fallback) {
            std::string c = value(conf, "InputPanel", key, fallback);
            std::transform(c.begin(), c.end(), c.begin(), ::tolower);
            return c.size() == 7 ? c + "ff" : c;
        };
        // Where Fcitx puts the text: the top and bottom margins as they were, and on the sides
        // the text's start (the engine's gap between candidates takes part of TextMargin).
        for (const char* key : {"Top", "Bottom"}) {
            EXPECT_EQ(number(after, "InputPanel/ContentMargin", key),
                      number(before, "InputPanel/ContentMargin", key))
                << key;
            EXPECT_EQ(number(after, "InputPanel/TextMargin", key),
                      number(before, "InputPanel/TextMargin", key))
                << key;
        }
        // The skin keeps its own page buttons for a theme without them, and the candidates end
        // before those.
        const bool buttons = before.contains("InputPanel/PrevPage");
        for (const char* key : {"Left", "Right"}) {
            if (!buttons && key == std::string("Right")) {
                continue;
            }
            // Only the sum of content and text margin is compared on the sides, because the
            // candidate gap takes part of TextMargin.
            EXPECT_EQ(number(after, "InputPanel/ContentMargin", key) +
                          number(after, "InputPanel/TextMargin", key),
                      number(before, "InputPanel/ContentMargin", key) +
                          number(before, "InputPanel/TextMargin", key))
                << key;
        }
        for (const char* key : {"Left", "Right", "Top", "Bottom"}) {
            EXPECT_EQ(number(after, "InputPanel/Background/Margin", key),
                      number(before, "InputPanel/Background/Margin", key))
                << key;
        }
        EXPECT_EQ(colour(after, "NormalColor", "#000000ff"),
                  colour(before, "NormalColor", "#000000ff"));
        EXPECT_EQ(colour(after, "HighlightCandidateColor", "#ffffffff"),
                  colour(before, "HighlightCandidateColor", "#ffffffff"));

        // The pictures come back at their sizes; pictures drawn from colours at the size Fcitx
        // draws them, in their colour.
        auto picture = [&](const std::string& name) {
            for (const ThemeFile& f : again.pictures) {
                if (f.name == name) {
                    return decodedPicture(f.bytes);
                }
            }
            ADD_FAILURE() << "no " << name;
            return Bitmap();
        };
        auto originalPicture = [&](const std::string& name) {
            return decodedPicture(testing::readFile(folder / name));
        };
        const std::string panelImage = value(before, "InputPanel/Background", "Image", "");
        // The exported background is always named panel.png. A picture theme must keep its size,
        // and a colour theme must show its Color, or white, at the centre.
        const Bitmap panel = picture("panel.png");
        if (!panelImage.empty()) {
            const Bitmap source = originalPicture(panelImage);
            EXPECT_EQ(panel.width(), source.width());
            EXPECT_EQ(panel.height(), source.height());
        } else {
            EXPECT_EQ(panel.argb(panel.width() / 2, panel.height() / 2) & 0xFFFFFF,
                      rgbOf(value(before, "InputPanel/Background", "Color", "#ffffff")));
        }
        const std::string highlightImage = value(before, "InputPanel/Highlight", "Image", "");
        // The highlight follows the same rule as the background, under the name highlight.png.
        const Bitmap highlight = picture("highlight.png");
        if (!highlightImage.empty()) {
            const Bitmap source = originalPicture(highlightImage);
            EXPECT_EQ(highlight.width(), source.width());
            EXPECT_EQ(highlight.height(), source.height());
        } else {
            EXPECT_EQ(highlight.argb(highlight.width() / 2, highlight.height() / 2) & 0xFFFFFF,
                      rgbOf(value(before, "InputPanel/Highlight", "Color", "#ffffff")));
        }
        // Page buttons are found in the exported conf under whatever Image name the export gave
        // them, and must keep their original sizes.
        for (const char* section : {"InputPanel/PrevPage", "InputPanel/NextPage"}) {
            const std::string image = value(before, section, "Image", "");
            if (image.empty()) {
                continue;
            }
            const Bitmap source = originalPicture(image);
            const Bitmap back = picture(value(after, section, "Image", ""));
            EXPECT_EQ(back.width(), source.width()) << section;
            EXPECT_EQ(back.height(), source.height()) << section;
        }
        // Each of these installed themes must also raise the Menu notice.
        EXPECT_TRUE(hasImportNotice(*theme, ImportNoticeKind::Menu));
    }
}

}  // namespace
}  // namespace tandel::fcitx
