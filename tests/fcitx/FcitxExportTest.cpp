/*
 * Checks that exportFcitxTheme turns a skin document into a Fcitx 5 theme: a theme.conf text, PNG
 * pictures named in it, and notices for what Fcitx cannot show. Most tests build a SkinDocument,
 * change a few fields and export. They then read the conf back with readWithFcitx and decode
 * pictures by the names the conf gives, while expectSoundTheme checks the rules every export
 * keeps. TiledSkin and CustomPictureSkin supply pictures with known pixels, so pixel positions can
 * be traced to their source. The last tests cover panelMargins, fcitxColour, escapeValue,
 * themeFolderName and writeThemeFolder.
 */
#include "FcitxThemeExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "Codecs.h"
#include "FcitxConf.h"
#include "IniText.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "ThemeFolder.h"

namespace tandel::fcitx {
namespace {

using testing::pngBytes;
using testing::TemporaryFolder;

// Every key Fcitx 5.0.21's theme schema has for the sections a theme of ours may write, and the
// keys of newer versions the export writes: PageButtonAlignment (5.1.0), the comment colours
// (5.1.18).
const std::map<std::string, std::set<std::string>>& schema() {
    // Sections of the same shape share one set: the map below uses background for every picture
    // section and margin for every margin section.
    static const std::set<std::string> margin = {"Left", "Right", "Top", "Bottom"};
    static const std::set<std::string> background = {
        "Image",   "Color",          "BorderColor",    "BorderWidth",          "Overlay",
        "Gravity", "OverlayOffsetX", "OverlayOffsetY", "HideOverlayIfOversize"};
    // Built once on the first call and returned by reference; expectSoundTheme fails any section
    // or key not listed here.
    static const std::map<std::string, std::set<std::string>> keys = {
        {"Metadata", {"Name", "Version", "Author", "Description"}},
        {"InputPanel",
         {"NormalColor", "HighlightCandidateColor", "EnableBlur", "BlurMask", "FullWidthHighlight",
          "HighlightColor", "HighlightBackgroundColor", "PageButtonAlignment",
          "CandidateCommentColor", "HighlightCandidateCommentColor"}},
        {"InputPanel/Background", background},
        {"InputPanel/Background/Margin", margin},
        {"InputPanel/Highlight", background},
        {"InputPanel/Highlight/Margin", margin},
        {"InputPanel/ShadowMargin", margin},
        {"InputPanel/ContentMargin", margin},
        {"InputPanel/TextMargin", margin},
        {"InputPanel/PrevPage", {"Image"}},
        {"InputPanel/NextPage", {"Image"}},
        {"Menu", {"NormalColor", "HighlightCandidateColor", "Spacing"}},
        {"Menu/Background", background},
        {"Menu/Background/Margin", margin},
        {"Menu/Highlight", background},
        {"Menu/Separator", background},
        {"Menu/CheckBox", background},
        {"Menu/SubMenu", background},
        {"Menu/ContentMargin", margin},
        {"Menu/TextMargin", margin},
    };
    return keys;
}

// regex_match needs the whole value to match: '#' and exactly eight lower-case hex digits, so
// upper case or a missing alpha pair fails.
const std::regex kColour("#[0-9a-f]{8}");
// An optional minus, then digits: negative offsets pass, while fractions and blanks do not.
const std::regex kNumber("-?[0-9]+");

// Searches the theme's pictures by name. On no match it records a failure but returns an empty
// static vector, so the caller goes on and decoding that vector fails as well.
const std::vector<std::uint8_t>& pictureFile(const FcitxTheme& theme, const std::string& name) {
    for (const ThemeFile& f : theme.pictures) {
        if (f.name == name) {
            return f.bytes;
        }
    }
    static const std::vector<std::uint8_t> none;
    ADD_FAILURE() << "no picture " << name;
    return none;
}

// Fails the test when the bytes are not a PNG or are animated, yet returns the still bitmap either
// way so later checks still run.
Bitmap decoded(const FcitxTheme& theme, const std::string& name) {
    DecodedImage image;
    std::string why;
    EXPECT_TRUE(decodePng(pictureFile(theme, name), image, &why)) << name << ": " << why;
    EXPECT_TRUE(image.frames.empty()) << name << " is animated";
    return image.still;
}

int number(const Conf& conf, const std::string& section, const std::string& key) {
    // at() throws when the section or key is missing, and stoi throws when the value is not a
    // number; either ends the test with an error.
    return std::stoi(conf.at(section).at(key));
}

// With the defaults, a call that gives no part or value matches only notices for Background with
// number 0.
bool hasNotice(const FcitxTheme& theme, NoticeKind kind, ThemePart part = ThemePart::Background,
               int value = 0) {
    for (const ExportNotice& n : theme.notices) {
        if (n.kind == kind && n.part == part && n.number == value) {
            return true;
        }
    }
    return false;
}

// What every exported theme holds, whatever the skin: only keys Fcitx 5 reads, in the forms it
// reads them, and pictures that exist and fit their margins.
void expectSoundTheme(const FcitxTheme& theme) {
    const Conf conf = readWithFcitx(theme.conf.text());
    for (const auto& [section, keys] : conf) {
        // ASSERT leaves only this helper, so an unknown section skips the remaining checks here
        // while the calling test goes on.
        ASSERT_TRUE(schema().contains(section)) << "Fcitx 5 reads no section " << section;
        for (const auto& [key, value] : keys) {
            EXPECT_TRUE(schema().at(section).contains(key)) << section << "/" << key;
            // Covers every colour key, BorderColor and the comment colours included.
            if (key.ends_with("Color")) {
                EXPECT_TRUE(std::regex_match(value, kColour)) << section << "/" << key << value;
            }
            // Margins, overlay offsets, border width and version must be whole numbers.
            if (section.ends_with("Margin") || key.starts_with("OverlayOffset") ||
                key == "BorderWidth" || key == "Version") {
                EXPECT_TRUE(std::regex_match(value, kNumber)) << section << "/" << key << value;
            }
        }
    }
    // These sections are present in every export, even when the background picture cannot be drawn
    // and InputPanel/Background is left out.
    for (const char* section : {"Metadata", "InputPanel", "InputPanel/ContentMargin",
                                "InputPanel/TextMargin", "Menu", "Menu/Background"}) {
        EXPECT_TRUE(conf.contains(section)) << section;
    }
    EXPECT_EQ(conf.at("Metadata").at("Version"), "1");
    for (const auto& [section, keys] : conf) {
        // Each picture named by Image or Overlay must be among the theme's pictures and decode as
        // a still PNG.
        for (const char* key : {"Image", "Overlay"}) {
            if (keys.contains(key)) {
                decoded(theme, keys.at(key));
            }
        }
    }
    // Fcitx stretches only what lies between the margins, so opposite margins must fit in the
    // picture: for the new skin 4 + 4 <= 36 and 4 + 7 <= 63.
    if (conf.contains("InputPanel/Background/Margin")) {
        const Bitmap panel = decoded(theme, conf.at("InputPanel/Background").at("Image"));
        const std::string m = "InputPanel/Background/Margin";
        EXPECT_LE(number(conf, m, "Left") + number(conf, m, "Right"), panel.width());
        EXPECT_LE(number(conf, m, "Top") + number(conf, m, "Bottom"), panel.height());
    }
    EXPECT_EQ(conf.contains("InputPanel/PrevPage"), conf.contains("InputPanel/NextPage"))
        << "Fcitx 5 shows the page buttons only as a pair";
}

TEST(FcitxExportTest, NewSkinIsTheBuiltInWindowInTheSkinsColours) {
    SkinDocument document;
    const FcitxTheme theme = exportFcitxTheme(document, {});
    expectSoundTheme(theme);
    const Conf conf = readWithFcitx(theme.conf.text());

    EXPECT_EQ(conf.at("Metadata").at("Name"), "澜石输入法");
    EXPECT_EQ(conf.at("Metadata").at("Author"), "Author");
    // COLORREF values: red in the low byte.
    EXPECT_EQ(conf.at("InputPanel").at("NormalColor"), "#1c7ae4ff");
    // This is 0xFF1434DE read red first; HighlightColourIsThePinyinColour expects the same value
    // whatever the pinyin colour.
    EXPECT_EQ(conf.at("InputPanel").at("HighlightCandidateColor"), "#de3414ff");
    // The pinyin string's colour, for the preedit the input method marks.
    EXPECT_EQ(conf.at("InputPanel").at("HighlightColor"), "#1a6bc7ff");
    // Fully transparent, like the highlight Color below. Without a focused-candidate picture,
    // neither Image nor FullWidthHighlight is written.
    EXPECT_EQ(conf.at("InputPanel").at("HighlightBackgroundColor"), "#00000000");
    EXPECT_EQ(conf.at("InputPanel/Highlight").at("Color"), "#00000000");
    EXPECT_FALSE(conf.at("InputPanel/Highlight").contains("Image"));
    EXPECT_FALSE(conf.at("InputPanel").contains("FullWidthHighlight"));
    // The comment colour, grey.
    EXPECT_EQ(conf.at("InputPanel").at("CandidateCommentColor"), "#bebebeff");
    EXPECT_EQ(conf.at("InputPanel").at("HighlightCandidateCommentColor"), "#bebebeff");

    // The built-in window frame with the skin's stretch bands.
    const Bitmap panel = decoded(theme, "panel.png");
    // 36 x 63 with margins 4, 4, 4 and 7 leaves a 28 x 52 middle for Fcitx to stretch.
    EXPECT_EQ(panel.width(), 36);
    EXPECT_EQ(panel.height(), 63);
    const auto& margin = conf.at("InputPanel/Background/Margin");
    EXPECT_EQ(margin.at("Left"), "4");
    EXPECT_EQ(margin.at("Right"), "4");
    EXPECT_EQ(margin.at("Top"), "4");
    EXPECT_EQ(margin.at("Bottom"), "7");

    // The strips' normal frames at the buttons' size.
    EXPECT_EQ(conf.at("InputPanel/PrevPage").at("Image"), "prev.png");
    EXPECT_EQ(conf.at("InputPanel/NextPage").at("Image"), "next.png");
    for (const char* name : {"prev.png", "next.png"}) {
        const Bitmap button = decoded(theme, name);
        EXPECT_EQ(button.width(), 6) << name;
        EXPECT_EQ(button.height(), 10) << name;
    }
    EXPECT_FALSE(conf.at("InputPanel/Background").contains("Overlay"));

    // The font line for classicui.conf: 宋体's stand-in at 16 pixels, 12 points.
    EXPECT_EQ(fontLine(theme), "Font=\"AR PL UMing CN 12\"");
    // 16 pixels are exactly 12 points at three quarters of a point per pixel, so there is no
    // rounding notice.
    EXPECT_FALSE(hasNotice(theme, NoticeKind::FontRounded));
    EXPECT_TRUE(hasNotice(theme, NoticeKind::Font));
    EXPECT_TRUE(hasNotice(theme, NoticeKind::StatusBar));
    // The new skin's pinyin string is a darker blue than its candidates.
    EXPECT_TRUE(hasNotice(theme, NoticeKind::PinyinColour));
    EXPECT_FALSE(hasNotice(theme, NoticeKind::Tiled));
    EXPECT_FALSE(hasNotice(theme, NoticeKind::Animated));
}

// Leading and trailing blanks, quotes, a backslash and a line break all come back unchanged, so
// each value must be quoted and escaped on the way out.
TEST(FcitxExportTest, NameOptionAndMetadataTextsReadBackUnchanged) {
    SkinDocument document;
    setFixedText(document.header.author, u"李 白");
    setFixedText(document.header.description, u"山水\n\"画\" \\ 诗 ");
    ExportOptions options;
    options.name = "  Ink wash  ";
    const Conf conf = readWithFcitx(exportFcitxTheme(document, options).conf.text());
    EXPECT_EQ(conf.at("Metadata").at("Name"), "  Ink wash  ");
    EXPECT_EQ(conf.at("Metadata").at("Author"), "李 白");
    EXPECT_EQ(conf.at("Metadata").at("Description"), "山水\n\"画\" \\ 诗 ");
}

// CR LF and a lone CR each become one LF. In the third case the first LF stays and the CR LF after
// it adds a second, giving an empty line. No CR is left anywhere in the conf.
TEST(FcitxExportTest, DescriptionLineBreaksBecomeLineFeeds) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"a\r\nb", "a\nb"},
        {u"a\rb", "a\nb"},
        {u"a\n\r\nb\r\n", "a\n\nb\n"},
        {u"a\nb", "a\nb"},
    };
    for (const auto& [description, expected] : cases) {
        SkinDocument document;
        setFixedText(document.header.description, description);
        const FcitxTheme theme = exportFcitxTheme(document, {});
        EXPECT_EQ(readWithFcitx(theme.conf.text()).at("Metadata").at("Description"), expected);
        EXPECT_EQ(theme.conf.text().find('\r'), std::string::npos) << expected;
    }
}

// Stretch reads mode, top, bottom, left, right, so {0, 1, 2, 3, 4} gives Left 3 and Top 1. The
// COLORREF 0xFF00FF00 is pure green.
TEST(FcitxExportTest, VerticalTakesTheVerticalWindow) {
    SkinDocument document;
    document.comboV.candText.colour = 0xFF00FF00;
    document.comboV.header.stretch = {0, 1, 2, 3, 4};
    ExportOptions options;
    options.vertical = true;
    const FcitxTheme theme = exportFcitxTheme(document, options);
    expectSoundTheme(theme);
    const Conf conf = readWithFcitx(theme.conf.text());
    EXPECT_EQ(conf.at("InputPanel").at("NormalColor"), "#00ff00ff");
    EXPECT_EQ(conf.at("InputPanel/Background/Margin").at("Left"), "3");
    EXPECT_EQ(conf.at("InputPanel/Background/Margin").at("Top"), "1");
}

// A 12 x 10 background whose every pixel is different, with bands of 3, 2, 2 and 3.
struct TiledSkin {
    // Red 20x and green 20y stay within a byte for x up to 11 and y up to 9, so each pixel has its
    // own value; blue is 0x40 and alpha 0xFF.
    static std::uint32_t rgba(int x, int y) {
        return std::uint32_t(20 * x) << 24 | std::uint32_t(20 * y) << 16 | 0x40FF;
    }
    // The same pixel as ARGB: the alpha byte is shifted out and set back opaque, so (1, 2) is
    // 0x142840FF in RGBA and 0xFF142840 here.
    static std::uint32_t argb(int x, int y) { return 0xFF000000 | rgba(x, y) >> 8; }

    TiledSkin() {
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                pixels.push_back(rgba(x, y));
            }
        }
        bytes = pngBytes(12, 10, pixels);
        // Slot 9 holds the horizontal window's background. The stretch spec makes it tiled (mode
        // 1) with top 2, bottom 3, left 3 and right 2, leaving a 7 x 5 middle.
        document.setPictureData(9, bytes);
        document.comboH.header.stretch = {1, 2, 3, 3, 2};
    }

    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> bytes;
    SkinDocument document;
};

TEST(FcitxExportTest, TiledBackgroundIsWrittenTiledAsTheEngineTilesIt) {
    TiledSkin skin;
    const FcitxTheme theme = exportFcitxTheme(skin.document, {});
    expectSoundTheme(theme);
    const Conf conf = readWithFcitx(theme.conf.text());
    const Bitmap panel = decoded(theme, "panel.png");
    // Whole tiles of the 7 x 5 middle, to at least 480 x 80.
    EXPECT_EQ(panel.width(), 3 + 2 + 68 * 7);
    EXPECT_EQ(panel.height(), 2 + 3 + 15 * 5);
    ASSERT_TRUE(hasNotice(theme, NoticeKind::Tiled));
    // Every Tiled notice reports the size of the picture actually written.
    for (const ExportNotice& n : theme.notices) {
        if (n.kind == NoticeKind::Tiled) {
            EXPECT_EQ(n.width, panel.width());
            EXPECT_EQ(n.height, panel.height());
        }
    }
    const auto& margin = conf.at("InputPanel/Background/Margin");
    EXPECT_EQ(margin.at("Left"), "3");
    EXPECT_EQ(margin.at("Right"), "2");
    EXPECT_EQ(margin.at("Top"), "2");
    EXPECT_EQ(margin.at("Bottom"), "3");

    const int W = panel.width(), H = panel.height();
    struct Case {
        int x, y;  // in the written picture
        int sourceX, sourceY;
    } cases[] = {
        {0, 0, 0, 0},  // corners as they are
        {W - 1, H - 1, 11, 9},
        {W - 2, 0, 10, 0},
        {3, 2, 3, 2},                           // the middle's first tile
        {3 + 7 * 40 + 6, 2 + 5 * 9 + 4, 9, 6},  // and a later one
        {3 + 7 * 5 + 1, 0, 4, 0},               // the top edge repeats
        {0, 2 + 5 * 3 + 2, 0, 4},               // the left edge too
    };
    // Each case maps back into the 12 x 10 source. Column 3 + 7 * 40 + 6 is column 6 of a tile, so
    // source x is 3 + 6 = 9; row 2 + 5 * 9 + 4 gives source y 2 + 4 = 6. Edge bands repeat only
    // along their length.
    for (const Case& c : cases) {
        EXPECT_EQ(panel.argb(c.x, c.y), TiledSkin::argb(c.sourceX, c.sourceY))
            << "(" << c.x << ", " << c.y << ")";
    }
}

// With stretch {0, 6, 4, 7, 7}, left and right 7 + 7 exceed the 12 columns and drop to 0. Top 6 +
// bottom 4 fill the 10 rows exactly and are kept.
TEST(FcitxExportTest, BandsWiderThanThePictureCountAsNone) {
    TiledSkin skin;
    skin.document.comboH.header.stretch = {0, 6, 4, 7, 7};
    const FcitxTheme theme = exportFcitxTheme(skin.document, {});
    expectSoundTheme(theme);
    const auto margin = readWithFcitx(theme.conf.text()).at("InputPanel/Background/Margin");
    EXPECT_EQ(margin.at("Left"), "0") << "7 + 7 > 12";
    EXPECT_EQ(margin.at("Right"), "0");
    EXPECT_EQ(margin.at("Top"), "6") << "6 + 4 fill the 10 rows";
    EXPECT_EQ(margin.at("Bottom"), "4");
    const Bitmap panel = decoded(theme, "panel.png");
    EXPECT_EQ(panel.width(), 12);
    EXPECT_EQ(panel.height(), 10 + 80) << "transparent rows between the bands that fill the rows";
}

// Bands that fill the picture leave no middle; the engine draws only the corners. Transparent
// columns (rows) between them, about a window long, give Fcitx a middle that draws nothing and
// that its bilinear stretching of the edges blends the bands into for a pixel at most.
TEST(FcitxExportTest, BandsThatFillThePictureGetATransparentMiddle) {
    constexpr int kColumns = 480, kRows = 80;  // the horizontal window's
    struct Case {
        const char* what;
        StretchSpec stretch;  // mode, top, bottom, left, right
        int width, height;    // of panel.png
        int gapX, gapY;       // where the transparent columns and rows start, or -1
    } cases[] = {
        {"columns filled", {0, 2, 3, 5, 7}, 12 + kColumns, 10, 5, -1},
        {"rows filled", {0, 4, 6, 3, 2}, 12, 10 + kRows, -1, 4},
        {"both filled", {0, 1, 9, 12, 0}, 12 + kColumns, 10 + kRows, 12, 1},
        {"tiled, columns filled", {1, 2, 3, 6, 6}, 12 + kColumns, 80, 6, -1},
        {"a middle left", {0, 2, 3, 3, 2}, 12, 10, -1, -1},
    };
    // In "columns filled", left 5 + right 7 = 12 puts 480 transparent columns at x 5 to 484, for a
    // width of 492. In "both filled", left 12 and right 0 put the gap after the last column. A
    // picture whose middle is not filled stays 12 x 10.
    for (const Case& c : cases) {
        TiledSkin skin;
        skin.document.comboH.header.stretch = c.stretch;
        const FcitxTheme theme = exportFcitxTheme(skin.document, {});
        expectSoundTheme(theme);
        const auto margin = readWithFcitx(theme.conf.text()).at("InputPanel/Background/Margin");
        EXPECT_EQ(margin.at("Left"), std::to_string(c.stretch.left)) << c.what;
        EXPECT_EQ(margin.at("Right"), std::to_string(c.stretch.right)) << c.what;
        EXPECT_EQ(margin.at("Top"), std::to_string(c.stretch.top)) << c.what;
        EXPECT_EQ(margin.at("Bottom"), std::to_string(c.stretch.bottom)) << c.what;
        const Bitmap panel = decoded(theme, "panel.png");
        ASSERT_EQ(panel.width(), c.width) << c.what;
        ASSERT_EQ(panel.height(), c.height) << c.what;
        if (c.stretch.mode != 0) {
            continue;  // the rows are tiled: TiledBackgroundIsWrittenTiledAsTheEngineTilesIt
        }
        // A start of -1 means there is no gap on that axis.
        auto inGap = [](int at, int start, int length) {
            return start >= 0 && at >= start && at < start + length;
        };
        // Pixels past the gap came from length columns earlier in the source: with the gap at 5, x
        // 485 maps to 5.
        auto source = [](int at, int start, int length) {
            return start >= 0 && at >= start + length ? at - length : at;
        };
        for (int y = 0; y < panel.height(); ++y) {
            for (int x = 0; x < panel.width(); ++x) {
                if (inGap(x, c.gapX, kColumns) || inGap(y, c.gapY, kRows)) {
                    // Only the alpha is checked; the colour of a transparent pixel does not
                    // matter.
                    ASSERT_EQ(panel.argb(x, y) >> 24, 0u)
                        << c.what << " (" << x << ", " << y << ")";
                    continue;
                }
                ASSERT_EQ(panel.argb(x, y),
                          TiledSkin::argb(source(x, c.gapX, kColumns), source(y, c.gapY, kRows)))
                    << c.what << " (" << x << ", " << y << ")";
            }
        }
    }
    // The vertical window's middle is as long as a vertical window.
    TiledSkin skin;
    // The vertical window gets the horizontal one's settings. Then {0, 4, 6, 5, 7} fills both
    // ways: 4 + 6 rows and 5 + 7 columns.
    skin.document.comboV = skin.document.comboH;
    skin.document.comboV.header.stretch = {0, 4, 6, 5, 7};
    ExportOptions vertical;
    vertical.vertical = true;
    const Bitmap panel = decoded(exportFcitxTheme(skin.document, vertical), "panel.png");
    // Gaps of 200 columns and 320 rows make the vertical window's middle.
    EXPECT_EQ(panel.width(), 12 + 200);
    EXPECT_EQ(panel.height(), 10 + 320);
}

TEST(FcitxExportTest, AnimatedBackgroundGivesItsFirstFrame) {
    SkinDocument document;
    // A 20 x 16 GIF of 3 frames. The export must give the frame that decodeImage reports as the
    // still, compared on a grid of every third column and fifth row.
    const std::vector<std::uint8_t> gif = testing::animatedGifBytes(20, 16, 3);
    document.setPictureData(9, gif);
    const FcitxTheme theme = exportFcitxTheme(document, {});
    expectSoundTheme(theme);
    EXPECT_TRUE(hasNotice(theme, NoticeKind::Animated, ThemePart::Background));
    DecodedImage source;
    ASSERT_TRUE(decodeImage(gif, source, nullptr));
    const Bitmap panel = decoded(theme, "panel.png");
    ASSERT_EQ(panel.width(), 20);
    ASSERT_EQ(panel.height(), 16);
    for (int y = 0; y < 16; y += 5) {
        for (int x = 0; x < 20; x += 3) {
            EXPECT_EQ(panel.argb(x, y), source.still.argb(x, y)) << x << ", " << y;
        }
    }
}

// Custom pictures 1 and 3 of the horizontal window, both shown.
struct CustomPictureSkin {
    CustomPictureSkin() {
        // Custom picture 1 is a red 10 x 8 place at bottom right, offset 20, 15; picture 3 is a
        // green 4 x 4 place at top left, offset 1, 2.
        place(0, kBottomRight, 20, 15, 10, 8, 0xFF0000FF);
        place(2, kTopLeft, 1, 2, 4, 4, 0x00FF00FF);
    }
    void place(int k, std::int32_t alignment, std::int16_t x, std::int16_t y, std::uint16_t w,
               std::uint16_t h, std::uint32_t rgba) {
        // Index k is custom picture k + 1, stored in slot 26 + k and switched on there; every
        // source is 5 x 4, whatever its place's size.
        bytes[k] = pngBytes(5, 4, rgba);
        document.setPictureData(26 + k, bytes[k]);
        document.pictureIncluded[26 + k] = 1;
        document.comboH.customPictures[k] = {alignment, x, y, w, h, 26 + k};
    }

    // Indexed by k; only 0 and 2 are filled.
    std::vector<std::uint8_t> bytes[5];
    SkinDocument document;
};

TEST(FcitxExportTest, FirstCustomPictureIsTheOverlayAndTheOthersAreListed) {
    CustomPictureSkin skin;
    const FcitxTheme theme = exportFcitxTheme(skin.document, {});
    expectSoundTheme(theme);
    const auto background = readWithFcitx(theme.conf.text()).at("InputPanel/Background");
    EXPECT_EQ(background.at("Overlay"), "overlay.png");
    EXPECT_EQ(background.at("Gravity"), "Bottom Right");
    // The engine's left edge lies 20 to the left of the right side; Fcitx 5 measures to the
    // picture's right edge.
    EXPECT_EQ(background.at("OverlayOffsetX"), "10");
    // Likewise 15 - 8 = 7 up from the bottom edge.
    EXPECT_EQ(background.at("OverlayOffsetY"), "7");
    const Bitmap overlay = decoded(theme, "overlay.png");
    EXPECT_EQ(overlay.width(), 10) << "drawn at its place's size, as the engine draws it";
    EXPECT_EQ(overlay.height(), 8);
    // The 5 x 4 source is drawn at the 10 x 8 place, so its far corner is still red.
    EXPECT_EQ(overlay.argb(9, 7), 0xFFFF0000u);
    // Picture 3 is listed by its number as not written; picture 1, the overlay, is not listed.
    EXPECT_TRUE(hasNotice(theme, NoticeKind::CustomPicture, ThemePart::Overlay, 3));
    EXPECT_FALSE(hasNotice(theme, NoticeKind::CustomPicture, ThemePart::Overlay, 1));
}

TEST(FcitxExportTest, OverlayOffsetsFollowEveryAlignment) {
    struct Case {
        std::int32_t alignment;
        const char* gravity;
        int offsetX, offsetY;  // for x 20, y 15 and a 10 x 8 picture
    } cases[] = {
        {kTopLeft, "Top Left", 20, 15},        {kTopCentre, "Top Center", 25, 15},
        {kTopRight, "Top Right", 10, 15},      {kMiddleLeft, "Center Left", 20, 19},
        {kCentre, "Center", 25, 19},           {kMiddleRight, "Center Right", 10, 19},
        {kBottomLeft, "Bottom Left", 20, 7},   {kBottomCentre, "Bottom Center", 25, 7},
        {kBottomRight, "Bottom Right", 10, 7},
    };
    // Centred places add half the size, and right or bottom ones take the whole size off: 20 + 10
    // / 2 = 25, 15 + 8 / 2 = 19, 20 - 10 = 10, 15 - 8 = 7. Gravity uses Fcitx's spelling, Center.
    for (const Case& c : cases) {
        CustomPictureSkin skin;
        skin.document.comboH.customPictures[0].alignment = c.alignment;
        const auto background = readWithFcitx(exportFcitxTheme(skin.document, {}).conf.text())
                                    .at("InputPanel/Background");
        EXPECT_EQ(background.at("Gravity"), c.gravity);
        EXPECT_EQ(background.at("OverlayOffsetX"), std::to_string(c.offsetX)) << c.gravity;
        EXPECT_EQ(background.at("OverlayOffsetY"), std::to_string(c.offsetY)) << c.gravity;
    }
}

TEST(FcitxExportTest, CustomPicturesTheSkinDoesNotShowAreSkipped) {
    struct Case {
        const char* what;
        void (*change)(SkinDocument&);
    } cases[] = {
        {"switched off", [](SkinDocument& d) { d.pictureIncluded[26] = 0; }},
        {"no width", [](SkinDocument& d) { d.comboH.customPictures[0].width = 0; }},
        {"no height", [](SkinDocument& d) { d.comboH.customPictures[0].height = 0; }},
        {"no picture", [](SkinDocument& d) { d.setPictureData(26, {}); }},
        {"alignment the engine does not place",
         [](SkinDocument& d) { d.comboH.customPictures[0].alignment = 9; }},
    };
    // Each change hides custom picture 1, so picture 3, placed top left, becomes the overlay and
    // no custom picture is left to list.
    for (const Case& c : cases) {
        CustomPictureSkin skin;
        c.change(skin.document);
        const FcitxTheme theme = exportFcitxTheme(skin.document, {});
        expectSoundTheme(theme);
        const auto background = readWithFcitx(theme.conf.text()).at("InputPanel/Background");
        // Custom picture 3 moves up to the overlay.
        EXPECT_EQ(background.at("Gravity"), "Top Left") << c.what;
        EXPECT_FALSE(hasNotice(theme, NoticeKind::CustomPicture, ThemePart::Overlay, 1)) << c.what;
        EXPECT_FALSE(hasNotice(theme, NoticeKind::CustomPicture, ThemePart::Overlay, 3)) << c.what;
    }
}

TEST(FcitxExportTest, PicturesThatCannotBeDrawnAreLeftOutAndSaidSo) {
    // Not an image, so decoding it fails.
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    struct Case {
        const char* what;
        void (*change)(SkinDocument&, const std::vector<std::uint8_t>&);
        ThemePart part;
    } cases[] = {
        {"damaged background", [](SkinDocument& d, const auto& g) { d.setPictureData(9, g); },
         ThemePart::Background},
        {"background slot out of range",
         [](SkinDocument& d, const auto&) { d.comboH.header.backgroundPicture = 500; },
         ThemePart::Background},
        {"arrow button",
         [](SkinDocument& d, const auto&) { d.comboH.nextPageButton.picture = kNoPicture; },
         ThemePart::NextPage},
        {"button without size",
         [](SkinDocument& d, const auto&) { d.comboH.prevPageButton.width = 0; },
         ThemePart::PrevPage},
        {"frame wider than the strip",
         [](SkinDocument& d, const auto&) { d.comboH.prevPageButton.width = 30; },
         ThemePart::PrevPage},
        {"damaged strip", [](SkinDocument& d, const auto& g) { d.setPictureData(16, g); },
         ThemePart::NextPage},
        {"custom picture larger than any picture",
         [](SkinDocument& d, const auto&) {
             // Static because a lambda turned into a function pointer cannot capture; the vector
             // outlives the call.
             static const std::vector<std::uint8_t> picture = pngBytes(5, 4);
             d.setPictureData(26, picture);
             d.pictureIncluded[26] = 1;
             // A 60000 x 60000 place, far beyond any picture the export would draw.
             d.comboH.customPictures[0] = {kTopLeft, 0, 0, 60000, 60000, 26};
         },
         ThemePart::Overlay},
    };
    for (const Case& c : cases) {
        SkinDocument document;
        c.change(document, garbage);
        const FcitxTheme theme = exportFcitxTheme(document, {});
        expectSoundTheme(theme);
        EXPECT_TRUE(hasNotice(theme, NoticeKind::Undrawable, c.part)) << c.what;
        const Conf conf = readWithFcitx(theme.conf.text());
        // A background that cannot be drawn drops its section, and the menu falls back to plain
        // white. A failed page button drops PrevPage, which the pair rule in expectSoundTheme ties
        // to NextPage.
        if (c.part == ThemePart::Background) {
            EXPECT_FALSE(conf.contains("InputPanel/Background")) << c.what;
            EXPECT_EQ(conf.at("Menu/Background").at("Color"), "#ffffffff") << c.what;
        } else if (c.part == ThemePart::Overlay) {
            EXPECT_FALSE(conf.at("InputPanel/Background").contains("Overlay")) << c.what;
        } else {
            EXPECT_FALSE(conf.contains("InputPanel/PrevPage")) << c.what;
        }
        // Text margins stay in every case, so the layout survives a lost picture.
        EXPECT_TRUE(conf.contains("InputPanel/TextMargin")) << c.what;
    }
}

TEST(FcitxExportTest, OptionalPartsOfTheWindowAreListed) {
    SkinDocument document;
    // Equal pinyin and candidate colours mean no pinyin colour notice.
    document.comboH.compText.colour = document.comboH.candText.colour;
    document.splitLineOn[kComboH] = 1;
    document.toolboxOn[kToolboxComboH] = 1;
    const std::vector<std::uint8_t> toolbox = pngBytes(10, 10);
    document.setPictureData(25, toolbox);
    const FcitxTheme theme = exportFcitxTheme(document, {});
    EXPECT_TRUE(hasNotice(theme, NoticeKind::SplitLine));
    EXPECT_TRUE(hasNotice(theme, NoticeKind::Toolbox));
    EXPECT_FALSE(hasNotice(theme, NoticeKind::PinyinColour));
    ExportOptions vertical;
    vertical.vertical = true;
    const FcitxTheme other = exportFcitxTheme(document, vertical);
    EXPECT_FALSE(hasNotice(other, NoticeKind::SplitLine)) << "only the horizontal one has it";
    EXPECT_FALSE(hasNotice(other, NoticeKind::Toolbox));
}

TEST(FcitxExportTest, FontLineNamesTheFaceThatStandsInAndItsPoints) {
    struct Case {
        const char16_t* face;
        std::int32_t pixels;
        std::int32_t bold;
        const char* line;
        const char* roundedFrom;  // the exact points when the size is rounded
    } cases[] = {
        {u"宋体", 16, 0, "Font=\"AR PL UMing CN 12\"", nullptr},
        {u"微软雅黑", 13, 1, "Font=\"WenQuanYi Zen Hei Bold 10\"", "9.75"},
        // A last word Pango reads as a style needs the comma that ends the family.
        {u"Arial Black", 20, 0, "Font=\"Arial Black, 15\"", nullptr},
        {u"Noto Sans CJK SC Light", 18, 1, "Font=\"Noto Sans CJK SC Light, Bold 14\"", "13.5"},
        {u"Source Han Sans SemiBold", 24, 0, "Font=\"Source Han Sans SemiBold, 18\"", nullptr},
        {u"Fira italic", 12, 0, "Font=\"Fira italic, 9\"", nullptr},
        {u"Fira Code", 14, 0, "Font=\"Fira Code 11\"", "10.5"},
        {u"a,b", 0, 0, "Font=\"a b 1\"", "0.75"},
        {u"Bold,", 16, 0, "Font=\"Bold, 12\"", nullptr},
    };
    // Points are three quarters of the pixels: 13 gives 9.75, rounded to 10, while 18 gives 13.5
    // and 14 gives 10.5, both rounded up. The 0-pixel case expects 0.75 and 1 point. Bold appends
    // Bold, a comma in the face becomes a blank, and a last word Pango reads as a style is closed
    // by a comma.
    for (const Case& c : cases) {
        SkinDocument document;
        setFixedText(document.comboH.candText.cnFont, c.face);
        document.comboH.candText.cnFontSize = c.pixels;
        document.comboH.candText.bold = c.bold;
        const FcitxTheme theme = exportFcitxTheme(document, {});
        EXPECT_EQ(fontLine(theme), c.line);
        const auto rounded = std::find_if(theme.notices.begin(), theme.notices.end(), [](auto& n) {
            return n.kind == NoticeKind::FontRounded;
        });
        if (c.roundedFrom == nullptr) {
            EXPECT_EQ(rounded, theme.notices.end()) << c.line;
        } else {
            ASSERT_NE(rounded, theme.notices.end()) << c.line;
            // The notice carries the exact points as text and the rounded points as its number.
            EXPECT_EQ(rounded->detail, c.roundedFrom);
            EXPECT_EQ(rounded->number, theme.font.points);
        }
    }
}

// A custom picture that hangs out of the window: the engine grows the window, Fcitx clips the
// overlay to the panel. Transparent room around panel.png, taken into every margin, keeps it
// whole.
TEST(FcitxExportTest, ACustomPictureThatHangsOutIsKeptWhole) {
    struct Case {
        const char* what;
        ImageElement place;  // a 10 x 8 picture
        Edges padding;
        int offsetX, offsetY;
    } cases[] = {
        {"above the top left", {kTopLeft, -6, -10, 10, 8, 26}, {6, 10, 0, 0}, 0, 0},
        {"above the top right", {kTopRight, 4, -8, 10, 8, 26}, {0, 8, 6, 0}, 0, 0},
        {"below the bottom right", {kBottomRight, 12, 3, 10, 8, 26}, {0, 0, 0, 5}, 2, 0},
        {"left of the middle", {kMiddleLeft, -3, 0, 10, 8, 26}, {3, 0, 0, 0}, 0, 4},
        {"above the centre of the top", {kTopCentre, -5, -4, 10, 8, 26}, {0, 4, 0, 0}, 0, 0},
        {"inside", {kTopLeft, 2, 3, 10, 8, 26}, {0, 0, 0, 0}, 2, 3},
    };
    SkinDocument plain;
    const Conf base = readWithFcitx(exportFcitxTheme(plain, {}).conf.text());
    const Bitmap basePanel = decoded(exportFcitxTheme(plain, {}), "panel.png");
    // The room is how far the place hangs out. At top right, x 4 puts the left edge 4 inside the
    // right side, so a 10-wide picture sticks out 6. At bottom right, y 3 leaves 5 of its 8 rows
    // below, and x 12 gives offset 2. Offsets are measured from the padded panel.
    for (const Case& c : cases) {
        CustomPictureSkin skin;
        // Switches off custom picture 3 so only picture 1 can reach the overlay.
        skin.document.pictureIncluded[28] = 0;
        skin.document.comboH.customPictures[0] = c.place;
        const FcitxTheme theme = exportFcitxTheme(skin.document, {});
        expectSoundTheme(theme);
        const Conf conf = readWithFcitx(theme.conf.text());
        const Edges& p = c.padding;
        const Bitmap panel = decoded(theme, "panel.png");
        ASSERT_EQ(panel.width(), basePanel.width() + p.left + p.right) << c.what;
        ASSERT_EQ(panel.height(), basePanel.height() + p.top + p.bottom) << c.what;
        // The plain panel's corners land inside the room, shifted by the left and top padding.
        EXPECT_EQ(panel.argb(p.left, p.top), basePanel.argb(0, 0)) << c.what;
        EXPECT_EQ(panel.argb(panel.width() - 1 - p.right, panel.height() - 1 - p.bottom),
                  basePanel.argb(basePanel.width() - 1, basePanel.height() - 1))
            << c.what;
        if (p.left > 0 || p.top > 0) {
            EXPECT_EQ(panel.argb(0, 0) >> 24, 0u) << c.what << ": the room is transparent";
        }
        // The room is added to both the background and content margins, so the text stays where it
        // was inside the frame.
        for (const char* section : {"InputPanel/Background/Margin", "InputPanel/ContentMargin"}) {
            EXPECT_EQ(number(conf, section, "Left"), number(base, section, "Left") + p.left)
                << c.what << " " << section;
            EXPECT_EQ(number(conf, section, "Top"), number(base, section, "Top") + p.top)
                << c.what << " " << section;
            EXPECT_EQ(number(conf, section, "Right"), number(base, section, "Right") + p.right)
                << c.what << " " << section;
            EXPECT_EQ(number(conf, section, "Bottom"), number(base, section, "Bottom") + p.bottom)
                << c.what << " " << section;
        }
        // ShadowMargin carries exactly the room and is written only when there is some.
        if (p == Edges{}) {
            EXPECT_FALSE(conf.contains("InputPanel/ShadowMargin")) << c.what;
        } else {
            const auto& shadow = conf.at("InputPanel/ShadowMargin");
            EXPECT_EQ(shadow.at("Left"), std::to_string(p.left)) << c.what;
            EXPECT_EQ(shadow.at("Top"), std::to_string(p.top)) << c.what;
            EXPECT_EQ(shadow.at("Right"), std::to_string(p.right)) << c.what;
            EXPECT_EQ(shadow.at("Bottom"), std::to_string(p.bottom)) << c.what;
        }
        const auto& background = conf.at("InputPanel/Background");
        EXPECT_EQ(background.at("OverlayOffsetX"), std::to_string(c.offsetX)) << c.what;
        EXPECT_EQ(background.at("OverlayOffsetY"), std::to_string(c.offsetY)) << c.what;
    }
}

// A skin with a focused-candidate picture: slot 24, which the layout step switches on with the
// sixth CloudPictures value whenever the skin has it.
TEST(FcitxExportTest, TheFocusedCandidatePictureIsTheHighlight) {
    // A 20 x 14 picture of one opaque colour; 0x3366CCFF as RGBA is 0xFF3366CC as ARGB.
    const std::vector<std::uint8_t> picture = pngBytes(20, 14, 0x3366CCFF);
    const std::vector<std::uint8_t> garbage = {'n', 'o', 'p', 'e'};
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* bytes;
        bool included;
        bool written, undrawable;
    } cases[] = {
        {"a picture", &picture, true, true, false},
        {"no picture", nullptr, true, false, false},
        {"a picture left out of the skin", &picture, false, false, false},
        {"a damaged picture", &garbage, true, false, true},
    };
    for (const Case& c : cases) {
        SkinDocument document;
        if (c.bytes != nullptr) {
            document.setPictureData(24, *c.bytes);
        }
        // The picture is written only when it is present, included and decodable; only a damaged
        // one gives an Undrawable notice for the highlight.
        document.pictureIncluded[24] = c.included ? 1 : 0;
        const FcitxTheme theme = exportFcitxTheme(document, {});
        expectSoundTheme(theme);
        const Conf conf = readWithFcitx(theme.conf.text());
        const auto& highlight = conf.at("InputPanel/Highlight");
        // The Color stays transparent in every case, picture or not.
        EXPECT_EQ(highlight.at("Color"), "#00000000") << c.what;
        EXPECT_EQ(highlight.contains("Image"), c.written) << c.what;
        EXPECT_EQ(hasNotice(theme, NoticeKind::Undrawable, ThemePart::Highlight), c.undrawable)
            << c.what;
        if (!c.written) {
            EXPECT_FALSE(conf.contains("InputPanel/Highlight/Margin")) << c.what;
            EXPECT_FALSE(conf.at("InputPanel").contains("FullWidthHighlight")) << c.what;
            continue;
        }
        EXPECT_EQ(highlight.at("Image"), "highlight.png");
        const Bitmap drawn = decoded(theme, "highlight.png");
        ASSERT_EQ(drawn.width(), 20);
        ASSERT_EQ(drawn.height(), 14);
        EXPECT_EQ(drawn.argb(10, 7), 0xFF3366CCu);
        // The engine grows the focused item by 3 pixels on each side under the picture.
        for (const char* side : {"Left", "Right", "Top", "Bottom"}) {
            EXPECT_EQ(conf.at("InputPanel/Highlight/Margin").at(side), "3") << side;
        }
        // FullWidthHighlight is written as False alongside the picture and left out without it.
        EXPECT_EQ(conf.at("InputPanel").at("FullWidthHighlight"), "False");
    }
}

TEST(FcitxExportTest, MenuMarksArePicturesInTheMenuTextColour) {
    SkinDocument document;
    document.comboH.candText.colour = 0xFF20A040;  // COLORREF: red 0x40, green 0xA0, blue 0x20
    const FcitxTheme theme = exportFcitxTheme(document, {});
    expectSoundTheme(theme);
    const Conf conf = readWithFcitx(theme.conf.text());
    EXPECT_EQ(conf.at("Menu/CheckBox").at("Image"), "check.png");
    EXPECT_EQ(conf.at("Menu/SubMenu").at("Image"), "arrow.png");
    EXPECT_FALSE(conf.at("Menu/CheckBox").contains("Color")) << "a colour fills the whole box";
    struct Case {
        const char* name;
        int width, height;
        int opaqueX, opaqueY;            // a pixel inside the mark
        int transparentX, transparentY;  // and one outside
    } cases[] = {
        {"check.png", 24, 24, 10, 16, 2, 2},
        {"arrow.png", 6, 12, 1, 6, 5, 0},
    };
    for (const Case& c : cases) {
        const Bitmap mark = decoded(theme, c.name);
        ASSERT_EQ(mark.width(), c.width) << c.name;
        ASSERT_EQ(mark.height(), c.height) << c.name;
        // The COLORREF 0xFF20A040 read as ARGB is 0xFF40A020.
        EXPECT_EQ(mark.argb(c.opaqueX, c.opaqueY), 0xFF40A020u) << c.name;
        EXPECT_EQ(mark.argb(c.transparentX, c.transparentY) >> 24, 0u) << c.name;
        for (int y = 0; y < mark.height(); ++y) {
            for (int x = 0; x < mark.width(); ++x) {
                // Every visible pixel must have the text colour; only alpha may vary, so partly
                // transparent edges pass.
                if (mark.argb(x, y) >> 24 != 0) {
                    EXPECT_EQ(mark.argb(x, y) & 0xFFFFFF, 0x40A020u) << c.name << x << "," << y;
                }
            }
        }
    }
}

TEST(FcitxExportTest, HighlightColourIsThePinyinColour) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0xFF0000FF, "#ff0000ff"},
        {0xFF1434DE, "#de3414ff"},
    };
    // Only the pinyin colour moves HighlightColor: 0xFF0000FF is pure red.
    for (const auto& [colour, expected] : cases) {
        SkinDocument document;
        document.comboH.compText.colour = colour;
        const FcitxTheme theme = exportFcitxTheme(document, {});
        const Conf conf = readWithFcitx(theme.conf.text());
        EXPECT_EQ(conf.at("InputPanel").at("HighlightColor"), expected);
        EXPECT_EQ(conf.at("InputPanel").at("HighlightCandidateColor"), "#de3414ff")
            << "the focused candidate keeps its own colour";
    }
}

TEST(FcitxExportTest, PageButtonAlignmentFollowsTheButtonsRow) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {kTopLeft, "Top"},   {kTopRight, "Top"},       {kMiddleRight, "Center"},
        {kCentre, "Center"}, {kBottomRight, "Bottom"}, {kBottomLeft, "Bottom"},
    };
    // Top, middle and bottom rows map to Top, Center and Bottom, whatever the horizontal
    // alignment.
    for (const auto& [alignment, expected] : cases) {
        SkinDocument document;
        document.comboH.prevPageButton.alignment = alignment;
        document.comboH.nextPageButton.alignment = alignment;
        const Conf conf = readWithFcitx(exportFcitxTheme(document, {}).conf.text());
        EXPECT_EQ(conf.at("InputPanel").at("PageButtonAlignment"), expected) << alignment;
    }
    SkinDocument outside;
    // Alignment 9 on one button alone leaves the key out altogether.
    outside.comboH.prevPageButton.alignment = 9;
    const Conf conf = readWithFcitx(exportFcitxTheme(outside, {}).conf.text());
    EXPECT_FALSE(conf.at("InputPanel").contains("PageButtonAlignment"));
}

TEST(FcitxExportTest, CommentColourServesBothCandidateKinds) {
    SkinDocument document;
    document.comboH.header.auxColour = 0xFF102030;
    const Conf conf = readWithFcitx(exportFcitxTheme(document, {}).conf.text());
    // 0xFF102030 read red first gives 30 20 10, and the alpha byte is replaced by ff.
    EXPECT_EQ(conf.at("InputPanel").at("CandidateCommentColor"), "#302010ff");
    EXPECT_EQ(conf.at("InputPanel").at("HighlightCandidateCommentColor"), "#302010ff");
}

// Parts of the layout Fcitx places its own way are listed.
TEST(FcitxExportTest, LayoutLossesAreListed) {
    // A skin in which Fcitx loses none of them.
    auto makeFaithful = [](SkinDocument& d) {
        // Zero caret offsets for the horizontal window, and cursor colours equal to the candidate
        // colours for both windows; the vertical offset is left alone.
        d.comboH.header.offsetX = d.comboH.header.offsetY = 0;
        d.comboH.header.cursorColour = d.comboH.candText.colour;
        d.comboV.header.cursorColour = d.comboV.candText.colour;
    };
    struct Case {
        const char* what;
        void (*change)(SkinDocument&);
        NoticeKind kind;
        int width, height;  // of the notice
    } cases[] = {
        {"caret offset", [](SkinDocument& d) { d.comboH.header.offsetX = -4; },
         NoticeKind::CaretOffset, -4, 0},
        {"cursor colour", [](SkinDocument& d) { d.comboH.header.cursorColour = 0xFF0000FF; },
         NoticeKind::CursorColour, 0, 0},
        // Fcitx keeps at most the pinyin's top margin and the candidates' bottom margin there.
        {"wide gap",
         [](SkinDocument& d) {
             d.comboH.compText.marginTop = 2;
             d.comboH.candText.marginBottom = 3;
         },
         NoticeKind::PinyinGap, 13, 2 + 3},
        {"buttons in two rows",
         [](SkinDocument& d) { d.comboH.prevPageButton.alignment = kTopRight; },
         NoticeKind::StackedPageButtons, 0, 0},
        {"buttons one above the other in a row",
         [](SkinDocument& d) { d.comboH.prevPageButton.y = 40; }, NoticeKind::StackedPageButtons, 0,
         0},
    };
    const std::vector<NoticeKind> losses = {NoticeKind::CaretOffset, NoticeKind::CursorColour,
                                            NoticeKind::PinyinGap, NoticeKind::StackedPageButtons};
    SkinDocument faithful;
    makeFaithful(faithful);
    const FcitxTheme none = exportFcitxTheme(faithful, {});
    // The faithful skin is the baseline: none of the four losses appears.
    for (NoticeKind kind : losses) {
        EXPECT_FALSE(hasNotice(none, kind)) << int(kind);
    }
    for (const Case& c : cases) {
        SkinDocument document;
        makeFaithful(document);
        c.change(document);
        const FcitxTheme theme = exportFcitxTheme(document, {});
        for (NoticeKind kind : losses) {
            const auto n = std::find_if(theme.notices.begin(), theme.notices.end(),
                                        [&](const ExportNotice& x) { return x.kind == kind; });
            // Exactly the kind a case provokes appears among the losses, and its notice carries
            // the case's width and height.
            EXPECT_EQ(n != theme.notices.end(), kind == c.kind) << c.what << " " << int(kind);
            if (n != theme.notices.end() && kind == c.kind) {
                EXPECT_EQ(n->width, c.width) << c.what;
                EXPECT_EQ(n->height, c.height) << c.what;
            }
        }
    }
    // The new skin's vertical window: 5 + 8 pixels between pinyin and candidates, where Fcitx
    // keeps the 5 between rows of candidates.
    ExportOptions vertical;
    vertical.vertical = true;
    // makeFaithful zeroed only the horizontal offsets, so the vertical window still reports its
    // own caret offset.
    const FcitxTheme column = exportFcitxTheme(faithful, vertical);
    EXPECT_TRUE(hasNotice(column, NoticeKind::PinyinGap));
    EXPECT_TRUE(hasNotice(column, NoticeKind::CaretOffset)) << "the vertical window's own offset";
}

TEST(FcitxExportTest, DarkThemeLineNamesTheFolder) {
    // A name with a blank is quoted, as escapeValue quotes it.
    EXPECT_EQ(darkThemeLine("水墨"), "DarkTheme=水墨");
    EXPECT_EQ(darkThemeLine("ink wash"), "DarkTheme=\"ink wash\"");
}

TEST(FcitxExportTest, TextStartsWhereTheSkinsTextBoxesPutIt) {
    WindowHeader header{};
    TextElement comp{}, cand{};
    comp.marginTop = 9, comp.marginBottom = 5, comp.marginLeft = 11, comp.marginRight = 70;
    cand.marginTop = 8, cand.marginBottom = 12, cand.marginLeft = 11, cand.marginRight = 35;
    // The 12 is what the last check below adds for the page buttons; false gives the row layout,
    // and true below gives the column.
    const PanelMargins row = panelMargins(header, comp, cand, 12, false);
    // The pinyin string at (11, 9), the candidates 5 + 8 below it, 12 above the bottom, and
    // the engine's 8 pixels between candidates.
    EXPECT_EQ(row.content.left + row.text.left, 11);
    EXPECT_EQ(row.content.top + row.text.top, 9);
    EXPECT_EQ(row.text.bottom + row.text.top, 5 + 8);
    EXPECT_EQ(row.text.bottom + row.content.bottom, 12);
    EXPECT_EQ(row.text.left + row.text.right, 8);
    // Fcitx 5 adds the page buttons to the right.
    EXPECT_EQ(row.text.right + row.content.right + 12, 35);

    const PanelMargins column = panelMargins(header, comp, cand, 12, true);
    EXPECT_EQ(column.text.top + column.text.bottom, 5) << "the engine's gap between rows";
    EXPECT_EQ(column.content.left + column.text.left, 11);
    EXPECT_EQ(column.content.top + column.text.top, 9);

    // Nothing in the window's outer margins, however small the text boxes' margins.
    header.outerMargins = {0, 20, 21, 22, 23};
    const PanelMargins framed = panelMargins(header, comp, cand, 12, false);
    // Edges list left, top, right, bottom, so the content margins are left 22, top 20, right 23,
    // bottom 21, taken whole from the outer margins.
    EXPECT_EQ(framed.content, (Edges{22, 20, 23, 21}));
    TextElement none{};
    // With zero text margins and buttons of 40, no edge goes negative, even though the sums cannot
    // be met.
    const PanelMargins tight = panelMargins(WindowHeader{}, none, none, 40, false);
    EXPECT_EQ(tight.content, Edges{});
    EXPECT_EQ(tight.text, Edges{});
}

TEST(FcitxExportTest, ColoursAreWrittenRedFirstAndOpaque) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0xFF1434DE, "#de3414ff"},
        {0x00C76B1A, "#1a6bc7ff"},
        {0xFFFFFFFF, "#ffffffff"},
        {0x00000000, "#000000ff"},
    };
    // The alpha byte is dropped and ff written: 0x00C76B1A becomes #1a6bc7ff, and 0x00000000
    // becomes opaque black.
    for (const auto& [colorref, text] : cases) {
        EXPECT_EQ(fcitxColour(colorref), text);
    }
}

TEST(FcitxExportTest, ValuesAreEscapedAsFcitxWritesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"two words", "\"two words\""},
        {" lead", "\" lead\""},
        {"a\\b", "\"a\\\\b\""},
        {"line\nbreak", "\"line\\nbreak\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"tab\there", "\"tab\there\""},
        {"trail ", "\"trail \""},
        {"a=b", "a=b"},
        {"#x", "#x"},
        {"[x]", "[x]"},
        {"\\n", "\"\\\\n\""},
        {"A\\B", "\"A\\\\B\""},
        {"\"", "\"\\\"\""},
        {"山水", "山水"},
    };
    // Quotes go round values with blanks, backslashes, line breaks or quotes. Inside the quotes,
    // backslash, line break and quote are escaped and a tab stays literal. '=', '#', brackets and
    // the empty value stay bare.
    for (const auto& [value, escaped] : cases) {
        EXPECT_EQ(escapeValue(value), escaped);
        // And Fcitx reads each back as it was.
        ThemeConf conf;
        conf.set("Metadata", "Description", value);
        // A round trip through the conf writer and Fcitx 5's reader.
        EXPECT_EQ(readWithFcitx(conf.text()).at("Metadata").at("Description"), value) << escaped;
        // So do 5.1.20 and later, which take an unquoted value as it stands.
        EXPECT_EQ(unescapeIniValue(escaped, FcitxVersion::V5_1), value) << escaped;
    }
}

TEST(ThemeFolderTest, FolderNamesKeepWhatOneFolderNameHolds) {
    const std::pair<const char*, const char*> cases[] = {
        {"水墨江南", "水墨江南"},
        {"a/b", "a_b"},
        {"  x y  ", "x y"},
        {"", "tandel-skin"},
        {"..", "tandel-skin"},
        {"tab\tx", "tab_x"},
        {"   ", "tandel-skin"},
        // Names Fcitx keeps for itself.
        {"default", "default-tandel"},
        {" default ", "default-tandel"},
        {"default-dark", "default-dark-tandel"},
        {"plasma", "plasma-tandel"},
        {"Default", "Default"},
        {"default2", "default2"},
        {"plasma/", "plasma_"},
    };
    // Slashes and tabs become underscores and blanks are trimmed; an empty, blank or ".." name
    // falls back to tandel-skin. Only exact, case-sensitive matches of default, default-dark and
    // plasma after trimming get -tandel, so "plasma/" becomes "plasma_" untouched.
    for (const auto& [name, folder] : cases) {
        EXPECT_EQ(themeFolderName(name), folder);
    }
}

TEST(ThemeFolderTest, WritesPicturesAndConfAndReplacesOnlyWhenAsked) {
    TemporaryFolder temp;
    SkinDocument document;
    const FcitxTheme theme = exportFcitxTheme(document, {});
    const auto folder = temp / "themes" / "ink";
    std::string why;
    // false means do not replace. Neither themes nor ink exists yet, so Written means both were
    // made.
    ASSERT_EQ(writeThemeFolder(theme, folder, false, {}, &why), WriteResult::Written) << why;
    const std::vector<std::uint8_t> conf = testing::readFile(folder / "theme.conf");
    // The conf on disk is the conf text byte for byte.
    EXPECT_EQ(std::string(conf.begin(), conf.end()), theme.conf.text());
    for (const ThemeFile& picture : theme.pictures) {
        EXPECT_EQ(testing::readFile(folder / picture.name), picture.bytes);
    }

    const std::string old = "[Metadata]\nName=old\n";
    testing::writeFile(folder / "theme.conf",
                       std::span(reinterpret_cast<const std::uint8_t*>(old.data()), old.size()));
    std::filesystem::remove(folder / "panel.png");
    // With theme.conf present and no replace, the result is Exists and nothing is touched: the
    // deleted panel.png stays gone and the old conf stays.
    EXPECT_EQ(writeThemeFolder(theme, folder, false, {}, &why), WriteResult::Exists);
    const std::vector<std::uint8_t> kept = testing::readFile(folder / "theme.conf");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), old);
    EXPECT_FALSE(std::filesystem::exists(folder / "panel.png")) << "nothing written";
    // With replace true, the same folder is written again.
    EXPECT_EQ(writeThemeFolder(theme, folder, true, {}, &why), WriteResult::Written) << why;
    EXPECT_TRUE(std::filesystem::exists(folder / "panel.png"));
}

TEST(ThemeFolderTest, RefusesToWriteOverTheSkinOrIntoAFile) {
    TemporaryFolder temp;
    SkinDocument document;
    const FcitxTheme theme = exportFcitxTheme(document, {});
    const auto skin = temp / "panel.png";
    const std::vector<std::uint8_t> skinBytes = {1, 2, 3};
    testing::writeFile(skin, skinBytes);
    std::string why;
    // The target folder holds the skin's own panel.png, a name the export writes. Writing there is
    // refused, the skin keeps its bytes and no theme.conf appears.
    EXPECT_EQ(writeThemeFolder(theme, temp.path(), true, skin, &why), WriteResult::Failed);
    EXPECT_NE(why.find("refusing"), std::string::npos) << why;
    EXPECT_EQ(testing::readFile(skin), skinBytes);
    EXPECT_FALSE(std::filesystem::exists(temp / "theme.conf"));

    // A file where the folder should go fails with "cannot create".
    EXPECT_EQ(writeThemeFolder(theme, skin, true, {}, &why), WriteResult::Failed);
    EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
}

}  // namespace
}  // namespace tandel::fcitx
