#include "FcitxThemeImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <functional>
#include <map>
#include <set>

#include "Codecs.h"
#include "FcitxConf.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "SkinFileReader.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "ThemeIni.h"
#include "ThemeKeeping.h"

namespace tandel::fcitx {
namespace {

namespace fs = std::filesystem;
using testing::pngBytes;
using testing::TemporaryFolder;

using PictureFiles = std::map<std::string, std::vector<std::uint8_t>>;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A theme folder holding conf as theme.conf and the pictures beside it.
void writeTheme(const fs::path& folder, std::string_view conf, const PictureFiles& pictures = {}) {
    fs::create_directories(folder);
    testing::writeFile(folder / "theme.conf", bytesOf(conf));
    for (const auto& [name, bytes] : pictures) {
        testing::writeFile(folder / name, bytes);
    }
}

// classicui.conf that names no font, so that the user's own never takes part; read as 5.1 reads
// it, whatever Fcitx this machine has.
ImportOptions isolated(const TemporaryFolder& temp) {
    ImportOptions options;
    options.classicUiConf = temp / "no-classicui.conf";
    options.version = FcitxVersion::V5_1;
    return options;
}

ImportedTheme imported(const TemporaryFolder& temp, std::string_view conf,
                       const PictureFiles& pictures = {}) {
    writeTheme(temp / "theme", conf, pictures);
    std::string why;
    std::optional<ImportedTheme> theme = readFcitxTheme(temp / "theme", isolated(temp), &why);
    EXPECT_TRUE(theme) << why;
    return theme.value_or(ImportedTheme{});
}

Bitmap decodedPicture(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    std::string why;
    EXPECT_TRUE(decodeImage(bytes, image, &why)) << why;
    return image.still;
}

bool hasImportNotice(const ImportedTheme& theme, ImportNoticeKind kind,
                     const std::string& detail = {}) {
    for (const ImportNotice& n : theme.notices) {
        if (n.kind == kind && (detail.empty() || n.detail == detail)) {
            return true;
        }
    }
    return false;
}

struct Margins {
    int top, bottom, left, right;
    bool operator==(const Margins&) const = default;
};

Margins marginsOf(const TextElement& e) {
    return {e.marginTop, e.marginBottom, e.marginLeft, e.marginRight};
}

TEST(FcitxImportTest, BackgroundImageWithItsMarginsAsStretchBands) {
    TemporaryFolder temp;
    const std::vector<std::uint8_t> panel = pngBytes(30, 20, 0xFF112233);
    const ImportedTheme theme = imported(temp,
                                         "[InputPanel/Background]\nImage=panel.png\n"
                                         "[InputPanel/Background/Margin]\n"
                                         "Left=4\nRight=5\nTop=6\nBottom=7\n",
                                         {{"panel.png", panel}});
    SkinDocument document;
    applyFcitxTheme(theme, document);
    for (int slot = 9; slot <= 14; ++slot) {
        const std::span<const std::uint8_t> bytes = document.pictures[std::size_t(slot)].bytes();
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), panel.begin(), panel.end())) << slot;
    }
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
        EXPECT_EQ(drawn.argb(c.border, c.border), c.inside) << c.conf;
        EXPECT_EQ(drawn.argb(c.width / 2, c.height / 2), c.inside) << c.conf;
    }
}

// Fcitx 5 cuts the overlay off where it leaves the panel (less OverlayClipMargin); the skin
// keeps what Fcitx shows, where Fcitx shows it.
TEST(FcitxImportTest, OverlayKeepsItsPlaceInEveryAlignment) {
    const struct {
        const char* gravity;  // null: no Gravity key
        int offsetX, offsetY;
        int alignment, x, y;
        int width, height;  // what is left of the 10 x 6 picture
        const char* cut;    // the notice's detail, or null
    } cases[] = {
        {nullptr, 3, 4, kTopLeft, 3, 4, 10, 6, nullptr},
        {"Top Left", 3, 4, kTopLeft, 3, 4, 10, 6, nullptr},
        {"Top Left", -4, -1, kTopLeft, 0, 0, 6, 5, "4, 1, 0, 0"},
        {"Top Right", -2, 0, kTopRight, 8, 0, 8, 6, "0, 0, 2, 0"},
        {"Center", 3, 4, kCentre, -2, 1, 10, 6, nullptr},
        {"Bottom Center", 0, 2, kBottomCentre, -5, 8, 10, 6, nullptr},
        {"Bottom Center", 0, -3, kBottomCentre, -5, 3, 10, 3, "0, 0, 0, 3"},
        {"Bottom Right", 3, 4, kBottomRight, 13, 10, 10, 6, nullptr},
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
            EXPECT_EQ(element->width, c.width);
            EXPECT_EQ(element->height, c.height);
            EXPECT_EQ(element->picture, slot);
            EXPECT_EQ(document.pictureIncluded[slot], 1) << slot;
            EXPECT_FALSE(document.pictures[std::size_t(slot)].empty()) << slot;
        }
        EXPECT_EQ(decodedPicture(theme.overlay->bytes).width(), c.width);
        EXPECT_EQ(hasImportNotice(theme, ImportNoticeKind::OverlayCut, c.cut ? c.cut : ""),
                  c.cut != nullptr);
    }
}

TEST(FcitxImportTest, AnOverlayPlacedBeyondTheLargestWindowIsRefused) {
    const struct {
        const char* gravity;
        int offsetX, offsetY;
        bool taken;
    } cases[] = {
        {"Top Left", 790, 0, true},   // 790 + 10 fits 800
        {"Top Left", 791, 0, false},
        {"Top Right", -791, 0, false},
        {"Center", 396, 0, false},    // twice the offset, and the picture
        {"Center", 395, 0, true},
        {"Bottom Left", 0, 30000, false},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        writeTheme(temp / "theme",
                   "[InputPanel/Background]\nOverlay=deco.png\nGravity=" + std::string(c.gravity) +
                       "\nOverlayOffsetX=" + std::to_string(c.offsetX) +
                       "\nOverlayOffsetY=" + std::to_string(c.offsetY) + "\n",
                   {{"deco.png", pngBytes(10, 6)}});
        std::string why;
        EXPECT_EQ(readFcitxTheme(temp / "theme", isolated(temp), &why).has_value(), c.taken)
            << c.gravity << " " << c.offsetX;
        if (!c.taken) {
            EXPECT_NE(why.find("larger than 800 x 600"), std::string::npos) << why;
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
    EXPECT_EQ(next.x, 3 + 14);
    EXPECT_EQ(next.y, 4 + 24);
    EXPECT_EQ(prev.alignment, kBottomRight);
    EXPECT_EQ(prev.x, 3 + 14 + 16);
    EXPECT_EQ(prev.y, 4 + 24);
    EXPECT_TRUE(hasImportNotice(theme, ImportNoticeKind::CandidateGap, "12"));
}

TEST(FcitxImportTest, ColoursGoToTheirTexts) {
    const struct {
        const char* conf;
        std::uint32_t text, focus, comment;  // COLORREF
    } cases[] = {
        // Fcitx 5.1 reads its optional comment colour from the key's "Value".
        {"NormalColor=#102030\nHighlightCandidateColor=#405060ff\nCandidateCommentColor/"
         "Value=#708090\n",
         0xFF302010, 0xFF605040, 0xFF908070},
        {"NormalColor=#102030\nCandidateCommentColor=#708090\n", 0xFF302010, 0xFFFFFFFF,
         0xFF302010},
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
        EXPECT_EQ(document.colourSettings[2].colour, c.text & 0xFFFFFF);
        EXPECT_EQ(document.colourSettings[3].colour, c.focus & 0xFFFFFF);
    }
}

TEST(FcitxImportTest, HighlightBecomesTheFocusedCandidatePicture) {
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
        ASSERT_EQ(document.hasFocusPicture(), c.picture) << c.conf;
        if (c.picture) {
            const Bitmap drawn = decodedPicture(document.pictures[kFocusPictureSlot].bytes());
            EXPECT_EQ(drawn.width(), c.width) << c.conf;
            EXPECT_EQ(drawn.height(), c.height) << c.conf;
            EXPECT_EQ(drawn.argb(c.width / 2, c.height / 2), c.middle) << c.conf;
        }
    }
}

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

// Fcitx 5 never reads a theme's [InputPanel] Font: classicui.conf's Font is the one it draws with.
TEST(FcitxImportTest, FontComesFromTheOptionOrClassicUiNeverTheTheme) {
    const struct {
        const char* option;     // --font, or null
        const char* themeFont;  // [InputPanel] Font, or null
        const char* classicUi;  // classicui.conf's Font, or null
        const char* face;
        int pixels;
        bool bold;
    } cases[] = {
        {"AR PL UMing CN, 12", "Serif 20", "Monospace 30", "宋体", 16, false},
        {nullptr, "DejaVu Serif, Bold 9", "Monospace 30", "Monospace", 40, false},
        {nullptr, nullptr, "Liberation Sans 15", "Arial", 20, false},
        {nullptr, nullptr, "Noto Sans CJK SC Bold 18px", "Noto Sans CJK SC", 18, true},
        // Fcitx's own when nothing names one.
        {nullptr, nullptr, nullptr, "Sans", 13, false},
        // A theme font without a size counts as none.
        {nullptr, "Serif", nullptr, "Sans", 13, false},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        writeTheme(temp / "theme", c.themeFont != nullptr
                                       ? std::string("[InputPanel]\nFont=") + c.themeFont + "\n"
                                       : std::string("[InputPanel]\n"));
        ImportOptions options = isolated(temp);
        if (c.classicUi != nullptr) {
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
            EXPECT_EQ(utf16ToUtf8(fixedText(t->cnFont)), c.face) << c.face;
            EXPECT_EQ(utf16ToUtf8(fixedText(t->enFont)), c.face) << c.face;
            EXPECT_EQ(t->cnFontSize, c.pixels) << c.face;
            EXPECT_EQ(t->bold != 0, c.bold) << c.face;
        }
        EXPECT_EQ(document.fontSettings[3].size, c.pixels);
    }
}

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
        const ImportedTheme theme =
            imported(temp,
                     std::string(c.conf) + "Author=Fcitx\nDescription=\"Line one\\nLine two\"\n");
        SkinDocument document;
        applyFcitxTheme(theme, document);
        EXPECT_EQ(fixedText(document.header.name), std::u16string_view(c.name));
        EXPECT_EQ(fixedText(document.header.author), u"Fcitx");
        EXPECT_EQ(fixedText(document.header.description), u"Line one\r\nLine two");
        EXPECT_NE(document.header.skinId[0], '\0');
    }
}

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
        {"[InputPanel/PrevPage]\nImage=prev.png\n", ImportNoticeKind::OnePageButton, ""},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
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
    EXPECT_TRUE(plain.notices.empty()) << int(plain.notices.front().kind);
}

TEST(FcitxImportTest, ThemesTheEditorCannotTakeAreRefused) {
    const struct {
        const char* conf;                   // null: no theme.conf
        std::vector<std::uint8_t> picture;  // as pic.png
        const char* font;
        const char* reason;
    } cases[] = {
        {nullptr, {}, nullptr, "has no theme.conf"},
        {"[Metadata]\nName=\xc4\xac\xc8\xcf\n", {}, nullptr, "not UTF-8"},
        {"[InputPanel/Background]\nImage=missing.png\n", {}, nullptr,
         "missing.png cannot be read: No such file"},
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
        fs::create_directories(temp / "theme");
        if (c.conf != nullptr) {
            writeTheme(temp / "theme", c.conf);
        }
        if (!c.picture.empty()) {
            testing::writeFile(temp / "theme" / "pic.png", c.picture);
        }
        testing::writeFile(temp / "pic.png", pngBytes(4, 4));
        ImportOptions options = isolated(temp);
        if (c.font != nullptr) {
            options.font = c.font;
        }
        std::string why;
        EXPECT_FALSE(readFcitxTheme(temp / "theme", options, &why)) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // The largest picture the editor takes is taken.
    TemporaryFolder temp;
    imported(temp, "[InputPanel/Background]\nImage=pic.png\n", {{"pic.png", pngBytes(800, 600)}});
}

// Debian's themes (fcitx5-data, fcitx5-material-color) read, saved, read back, and exported
// again: what a skin holds comes back as the theme gave it.
// A picture name that is a FIFO, a folder or a device is refused at once, never opened for
// reading (a FIFO would block the import, and the window with it).
TEST(FcitxImportTest, PicturesThatAreNotFilesAreRefusedAtOnce) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;  // makes theme/pic.png
        const char* reason;
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "a device"},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        writeTheme(temp / "theme", "[InputPanel/Background]\nImage=pic.png\n");
        c.make(temp / "theme" / "pic.png");
        std::string why;
        auto reading = std::async(std::launch::async, [&] {
            return readFcitxTheme(temp / "theme", isolated(temp), &why).has_value();
        });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            const int writer = ::open((temp / "theme" / "pic.png").c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
            ADD_FAILURE() << c.what << ": the import blocked";
        }
        EXPECT_FALSE(reading.get()) << c.what;
        EXPECT_NE(why.find(std::string("pic.png cannot be read: it is ") + c.reason),
                  std::string::npos)
            << why;
    }
}

// Debian's Material themes link their menu pictures to a folder beside the themes: a picture
// that resolves outside the theme's folder is read when it is a file, and kept.
TEST(FcitxImportTest, LinkedPicturesOutsideTheFolderAreReadWhenTheyAreFiles) {
    TemporaryFolder temp;
    const std::vector<std::uint8_t> arrow = pngBytes(6, 12, 0x11223344);
    fs::create_directories(temp / "common");
    testing::writeFile(temp / "common" / "arrow.png", arrow);
    ASSERT_EQ(::mkfifo((temp / "common" / "pipe.png").c_str(), 0600), 0);
    writeTheme(temp / "theme",
               "[Menu/SubMenu]\nImage=arrow.png\n[Menu/CheckBox]\nImage=radio.png\n"
               "[InputPanel/Background]\nImage=panel.png\n",
               {{"panel.png", pngBytes(10, 10)}});
    fs::create_symlink("../common/arrow.png", temp / "theme" / "arrow.png");
    fs::create_symlink("../common/pipe.png", temp / "theme" / "radio.png");
    std::string why;
    std::optional<ImportedTheme> theme = readFcitxTheme(temp / "theme", isolated(temp), &why);
    ASSERT_TRUE(theme) << why;
    std::map<std::string, std::vector<std::uint8_t>> kept;
    for (const ThemeFile& f : theme->files) {
        kept[f.name] = f.bytes;
    }
    EXPECT_EQ(kept.at("arrow.png"), arrow);
    EXPECT_FALSE(kept.contains("radio.png")) << "a FIFO is never read";

    // A picture the skin needs that links to a FIFO refuses the theme.
    fs::remove(temp / "theme" / "panel.png");
    fs::create_symlink("../common/pipe.png", temp / "theme" / "panel.png");
    EXPECT_FALSE(readFcitxTheme(temp / "theme", isolated(temp), &why));
    EXPECT_NE(why.find("a FIFO"), std::string::npos) << why;
}

// A NUL ends a name, as Fcitx's C strings end there; whatever the theme's texts, the import
// writes a skin the editor opens.
TEST(FcitxImportTest, TextsEndAtANulAndTheSkinAlwaysOpens) {
    using namespace std::string_literals;
    const struct {
        std::string conf;
        const char16_t* name;
        const char16_t* author;
    } cases[] = {
        {"[Metadata]\nName=Ink\0wash\nAuthor=A\0B\n"
         "[InputPanel/Background]\nImage=panel.png\0.svg\n"s,
         u"Ink", u"A"},
        {"[Metadata]\nName=\0hidden\nAuthor=\0\n"s, u"theme", u"Fcitx5"},
        {"[Metadata]\nName=" + std::string(40, 'n') + "\nAuthor=" + std::string(40, 'a') +
             "\nDescription=\"" + std::string(200, 'd') + "\\n\"\n",
         nullptr, nullptr},
        {"[Metadata]\nName=\"\\n\\n\"\nDescription=\"" + std::string(130, '\n') + "\"\n", nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        TemporaryFolder temp;
        writeTheme(temp / "theme", c.conf, {{"panel.png", pngBytes(10, 10)}});
        std::string why;
        std::optional<ImportedTheme> theme = readFcitxTheme(temp / "theme", isolated(temp), &why);
        ASSERT_TRUE(theme) << why;
        SkinDocument document;
        applyFcitxTheme(*theme, document);
        if (c.name != nullptr) {
            EXPECT_EQ(fixedText(document.header.name), std::u16string_view(c.name));
            EXPECT_EQ(fixedText(document.header.author), std::u16string_view(c.author));
        }
        ASSERT_TRUE(document.saveToFile(temp / "skin.tdskn", &why)) << why;
        EXPECT_TRUE(openSkinFile(temp / "skin.tdskn", &why)) << why;
    }
}

// Debian's themes (fcitx5-data, fcitx5-material-color).
std::vector<fs::path> debianThemes() {
    std::vector<fs::path> themes;
    for (const fs::directory_entry& entry : fs::directory_iterator("/usr/share/fcitx5/themes")) {
        if (entry.path().filename() == "default" ||
            entry.path().filename().string().starts_with("Material-Color-")) {
            themes.push_back(entry.path());
        }
    }
    std::sort(themes.begin(), themes.end());
    EXPECT_EQ(themes.size(), 11u) << "scripts/install-deps installs fcitx5-data and "
                                     "fcitx5-material-color";
    return themes;
}

// The theme imported, saved and opened again, as an author gets it back.
void importThroughFile(const fs::path& folder, const TemporaryFolder& temp,
                       SkinDocument& document) {
    std::string why;
    std::optional<ImportedTheme> theme = readFcitxTheme(folder, isolated(temp), &why);
    ASSERT_TRUE(theme) << why;
    {
        SkinDocument imported;
        applyFcitxTheme(*theme, imported);
        ASSERT_TRUE(imported.saveToFile(temp / "imported.tdskn", &why)) << why;
    }
    ASSERT_TRUE(document.loadFromFile(temp / "imported.tdskn"));
}

// Through the editor untouched, a theme comes back as it went in: theme.conf key for key as
// Fcitx reads it (here: the very text), and every picture it names pixel for pixel.
TEST(FcitxImportTest, DebianThemesComeBackAsTheyWentIn) {
    for (const fs::path& folder : debianThemes()) {
        SCOPED_TRACE(folder.string());
        TemporaryFolder temp;
        SkinDocument document;
        importThroughFile(folder, temp, document);
        const std::string original = testing::readText(folder / "theme.conf");
        for (bool vertical : {false, true}) {
            const FcitxTheme again = exportFcitxTheme(document, {vertical, std::nullopt});
            EXPECT_EQ(readWithFcitx(again.text), readWithFcitx(original)) << vertical;
            EXPECT_EQ(again.text, original) << vertical;
            const IniFile ini = *IniFile::parse(original, FcitxVersion::V5_1, nullptr);
            const std::vector<std::string> names =
                pictureNames(readThemeConfig(ini, FcitxVersion::V5_1));
            std::set<std::string> written;
            for (const ThemeFile& f : again.pictures) {
                written.insert(f.name);
                const Bitmap back = decodedPicture(f.bytes);
                const Bitmap source = decodedPicture(testing::readFile(folder / f.name));
                ASSERT_EQ(back.width(), source.width()) << f.name;
                ASSERT_EQ(back.height(), source.height()) << f.name;
                for (int y = 0; y < back.height(); ++y) {
                    for (int x = 0; x < back.width(); ++x) {
                        ASSERT_EQ(back.argb(x, y), source.argb(x, y)) << f.name << " " << x
                                                                       << ", " << y;
                    }
                }
            }
            EXPECT_EQ(written, std::set<std::string>(names.begin(), names.end()));
        }
    }
}

// An edit of one field the import filled changes exactly the theme keys made from it; the
// rest of the theme stays as it was.
TEST(FcitxImportTest, OneEditChangesExactlyItsKeys) {
    const std::vector<std::uint8_t> otherPicture = pngBytes(12, 10, 0x12345678);
    struct Edit {
        const char* what;
        std::function<void(SkinDocument&)> apply;
        std::vector<std::string> keys;  // the paths that change
        bool needsPageButtons = false;
    };
    const Edit edits[] = {
        {"candidate colour", [](SkinDocument& d) { d.comboH.candText.colour = 0xFF123456; },
         {"InputPanel/NormalColor"}},
        {"focused candidate colour", [](SkinDocument& d) { d.comboH.header.focusColour = 0xFF0000AA; },
         {"InputPanel/HighlightCandidateColor"}},
        {"pinyin colour", [](SkinDocument& d) { d.comboH.compText.colour = 0xFF00AA00; },
         {"InputPanel/HighlightColor"}},
        {"comment colour", [](SkinDocument& d) { d.comboH.header.auxColour = 0xFFAA0000; },
         {"InputPanel/CandidateCommentColor/Value"}},
        {"author", [](SkinDocument& d) { setFixedText(d.header.author, u"Someone else"); },
         {"Metadata/Author"}},
        {"description", [](SkinDocument& d) { setFixedText(d.header.description, u"Mine now"); },
         {"Metadata/Description"}},
        {"background picture",
         [&](SkinDocument& d) { d.pictures[9].adopt(otherPicture); },
         {"InputPanel/Background/Image"}},
        {"left stretch band",
         [](SkinDocument& d) { d.comboH.header.stretch.left = 1 + d.comboH.header.stretch.left; },
         {"InputPanel/Background/Margin/Left"}},
        {"focused candidate picture",
         [&](SkinDocument& d) { d.pictures[kFocusPictureSlot].adopt(otherPicture); },
         {"InputPanel/Highlight/Image"}},
        {"candidates' left margin", [](SkinDocument& d) { d.comboH.candText.marginLeft += 3; },
         {"InputPanel/ContentMargin/Left"}},
        {"pinyin's top margin", [](SkinDocument& d) { d.comboH.compText.marginTop += 2; },
         {"InputPanel/ContentMargin/Top"}},
        {"candidates' right margin", [](SkinDocument& d) { d.comboH.candText.marginRight += 4; },
         {"InputPanel/ContentMargin/Right"}},
        {"candidates' bottom margin", [](SkinDocument& d) { d.comboH.candText.marginBottom += 2; },
         {"InputPanel/ContentMargin/Bottom"}},
        {"a custom picture",
         [&](SkinDocument& d) {
             d.pictures[26].adopt(otherPicture);
             d.pictureIncluded[26] = 1;
             d.comboH.customPictures[0] = {kTopLeft, 3, 2, 12, 10, 26};
         },
         {"InputPanel/Background/Overlay", "InputPanel/Background/Gravity",
          "InputPanel/Background/OverlayOffsetX", "InputPanel/Background/OverlayOffsetY"}},
        {"previous-page button's picture",
         [&](SkinDocument& d) { d.pictures[17].adopt(pngBytes(20, 10, 0x11223344)); },
         {"InputPanel/PrevPage/Image"}, true},
        {"page buttons' row",
         [](SkinDocument& d) {
             for (ButtonElement* b : {&d.comboH.prevPageButton, &d.comboH.nextPageButton}) {
                 b->alignment = kTopRight;
             }
         },
         {"InputPanel/PageButtonAlignment"}, true},
    };
    // Every value as Fcitx reads it, by path.
    auto flat = [](const std::string& text) {
        std::map<std::string, std::string> values;
        for (const auto& [section, keys] : readWithFcitx(text)) {
            for (const auto& [key, value] : keys) {
                values[section + "/" + key] = value;
            }
        }
        return values;
    };
    for (const fs::path& folder : debianThemes()) {
        SCOPED_TRACE(folder.string());
        TemporaryFolder temp;
        const std::string original = testing::readText(folder / "theme.conf");
        const std::map<std::string, std::string> before = flat(original);
        const bool pageButtons = before.contains("InputPanel/PrevPage/Image");
        std::vector<Edit> all(std::begin(edits), std::end(edits));
        // The skin's name comes from the Chinese name where the theme has one.
        all.push_back({"name", [](SkinDocument& d) { setFixedText(d.header.name, u"新名字"); },
                       {before.contains("Metadata/Name[zh_CN]") ? "Metadata/Name[zh_CN]"
                                                                : "Metadata/Name"}});
        for (const Edit& edit : all) {
            if (edit.needsPageButtons && !pageButtons) {
                continue;
            }
            SkinDocument document;
            importThroughFile(folder, temp, document);
            edit.apply(document);
            const FcitxTheme theme = exportFcitxTheme(document, {});
            const std::map<std::string, std::string> after = flat(theme.text);
            std::vector<std::string> changed;
            for (const auto& [path, value] : after) {
                auto was = before.find(path);
                if (was == before.end() || was->second != value) {
                    changed.push_back(path);
                }
            }
            for (const auto& [path, value] : before) {
                if (!after.contains(path)) {
                    changed.push_back(path);
                }
            }
            std::sort(changed.begin(), changed.end());
            std::vector<std::string> expected = edit.keys;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(changed, expected) << edit.what;
            // Every picture the theme names is there, new ones under names of their own.
            const IniFile ini = *IniFile::parse(theme.text, FcitxVersion::V5_1, nullptr);
            for (const std::string& name : pictureNames(readThemeConfig(ini, FcitxVersion::V5_1))) {
                EXPECT_TRUE(std::any_of(theme.pictures.begin(), theme.pictures.end(),
                                        [&](const ThemeFile& f) { return f.name == name; }))
                    << edit.what << ": " << name;
            }
        }
    }
}

}  // namespace
}  // namespace tandel::fcitx
