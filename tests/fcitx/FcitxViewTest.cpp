// The Fcitx 5 view as a whole: which themes it takes, how it reads their pictures, and the rules
// of InputWindow::paint (src/ui/classic/inputwindow.cpp) that only show in the drawn panel: the
// texts' colours, the page buttons' states and order, the highlight, the cursor and the scale.
#include "FcitxView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GeometryPrinting.h"
#include "Pictures.h"

namespace tandel::fcitx {
namespace {

constexpr FcitxVersion kVersions[] = {FcitxVersion::V5_0, FcitxVersion::V5_1};

// Everything transparent but the texts.
constexpr const char* kClearTheme =
    "[InputPanel/Background]\nColor=#00000000\n[InputPanel/Highlight]\nColor=#00000000\n";

// Builds an in-memory theme folder named "test-theme", with theme.conf holding the given text and
// each picture stored under its own name. That folder name is what refusal messages start with, as
// in "test-theme: cannot read theme.conf".
MemoryThemeFiles filesOf(
    const std::string& conf,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& pictures = {}) {
    MemoryThemeFiles files("test-theme");
    files.add("theme.conf", std::vector<std::uint8_t>(conf.begin(), conf.end()));
    for (const auto& [name, bytes] : pictures) {
        files.add(name, bytes);
    }
    return files;
}

// Loads a theme and reports a refusal through EXPECT_TRUE, which does not stop the test. On
// failure it returns a default PanelTheme so the calling test still runs to its own checks. It
// reads as 5.1 unless told otherwise.
PanelTheme themeOf(
    const std::string& conf, FcitxVersion version = FcitxVersion::V5_1,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& pictures = {}) {
    std::string why;
    std::optional<PanelTheme> theme = loadPanelTheme(filesOf(conf, pictures), version, &why);
    EXPECT_TRUE(theme) << why;
    return theme ? std::move(*theme) : PanelTheme{};
}

// Fixes the font, dpi and language so that two draws of the same content lay out alike. Only the
// list direction varies.
ViewSettings settings(bool vertical = false) {
    ViewSettings s;
    s.vertical = vertical;
    s.font = "Sans 10";
    s.dpi = 96;
    s.language = "C";
    return s;
}

// Draws with a fresh FcitxView each time. A refused draw is recorded as a failure and yields an
// empty ViewPicture.
ViewPicture drawn(const PanelTheme& theme, const PanelContent& content,
                  const ViewSettings& s = settings()) {
    FcitxView view;
    std::string why;
    std::optional<ViewPicture> picture = view.draw(theme, content, s, &why);
    EXPECT_TRUE(picture) << why;
    return picture ? std::move(*picture) : ViewPicture{};
}

// The most opaque pixel of the part (0xAARRGGBB, straight alpha): the colour a text is drawn in.
std::uint32_t inkOf(const Bitmap& picture, const Rect& part) {
    // Starting at 0 means a part with no ink at all yields 0, which is what the 5.0 comment parts
    // are expected to be. The strict comparison keeps the first pixel found at the highest alpha,
    // scanning row by row.
    std::uint32_t ink = 0;
    for (int y = std::max(0, part.top); y < std::min(picture.height(), part.bottom); ++y) {
        for (int x = std::max(0, part.left); x < std::min(picture.width(), part.right); ++x) {
            if (picture.argb(x, y) >> 24 > ink >> 24) {
                ink = picture.argb(x, y);
            }
        }
    }
    return ink;
}

// Labels run "1. " to "9. " and then "0. " for the tenth candidate; candidates past the tenth get
// no label. The nihao panel has seven candidates, the first highlighted, and only a next page.
TEST(FcitxViewTest, ContentIsNumberedAsFcitxNumbersIt) {
    const std::vector<std::string> texts(12, "字");
    const std::vector<PanelCandidate> candidates = numberedCandidates(texts);
    const char* labels[] = {"1. ", "2. ", "3. ", "4. ", "5. ", "6. ",
                            "7. ", "8. ", "9. ", "0. ", "",    ""};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(candidates[i].label, labels[i]);
    }
    const PanelContent nihao = nihaoPanel();
    ASSERT_EQ(nihao.candidates.size(), 7u);
    EXPECT_EQ(nihao.candidates[0].text, "你好");
    EXPECT_EQ(nihao.candidates[6].text, "妳");
    EXPECT_EQ(nihao.candidates[6].label, "7. ");
    EXPECT_EQ(nihao.highlight, 0);
    EXPECT_FALSE(nihao.hasPrev);
    EXPECT_TRUE(nihao.hasNext);
    EXPECT_TRUE(nihao.preedit.empty());
}

// Refusals cover a missing theme.conf, bytes that are not UTF-8, and numbers out of range. For a
// number, the reason names the key with its value.
TEST(FcitxViewTest, ThemesTheViewRefuses) {
    const struct {
        const char* conf;  // null: no theme.conf
        const char* reason;
    } cases[] = {
        {nullptr, "test-theme: cannot read theme.conf"},
        {"[Metadata]\nName=\xC4\xAC\xC8\xCF\n", "not UTF-8"},
        {"[InputPanel/ContentMargin]\nLeft=40000\n", "InputPanel/ContentMargin/Left=40000"},
        {"[InputPanel/Background]\nOverlayOffsetX=-40000\n",
         "InputPanel/Background/OverlayOffsetX=-40000"},
        {"[InputPanel/Highlight/Margin]\nTop=99999\n", "InputPanel/Highlight/Margin/Top=99999"},
    };
    for (const auto& c : cases) {
        MemoryThemeFiles files("test-theme");
        // A null conf leaves theme.conf out of the folder altogether, rather than storing an empty
        // file.
        if (c.conf != nullptr) {
            const std::string_view conf = c.conf;
            files.add("theme.conf", std::vector<std::uint8_t>(conf.begin(), conf.end()));
        }
        std::string why;
        EXPECT_FALSE(loadPanelTheme(files, FcitxVersion::V5_1, &why)) << c.reason;
        // The reason only has to appear somewhere in why, so surrounding wording may change
        // freely.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// 5.1 takes LabelTextSizeFactor=50, while 5.0 ignores the key and keeps 100.
TEST(FcitxViewTest, EachVersionReadsTheThemeAsItDoes) {
    const std::string conf = "[InputPanel]\nLabelTextSizeFactor=50\n";
    EXPECT_EQ(themeOf(conf, FcitxVersion::V5_0).config.inputPanel.labelTextSizeFactor, 100);
    EXPECT_EQ(themeOf(conf, FcitxVersion::V5_1).config.inputPanel.labelTextSizeFactor, 50);
}

TEST(FcitxViewTest, PicturesAreReadAsFcitxReadsThem) {
    const std::vector<std::uint8_t> png = testing::pngBytes(6, 4);
    const std::string_view svgText = "<svg xmlns='http://www.w3.org/2000/svg'/>";
    const std::vector<std::uint8_t> svg(svgText.begin(), svgText.end());
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool read;
        const char* problem;
    } cases[] = {
        {"panel.png", png, true, ""},
        // Any other name goes to GdkPixbuf, which reads by the content.
        {"panel.jpg", png, true, ""},
        {"panel.gif", testing::gifBytes(1), true, ""},
        // A name ending in .png is read with Cairo's PNG reader alone.
        {"panel.png", testing::gifBytes(1), false, "as PNG only"},
        {"panel.svg", svg, false, "not a PNG, JPEG, BMP or GIF"},
    };
    for (const auto& c : cases) {
        // Each picture is used as the background image, under the same name it is stored by.
        const PanelTheme theme =
            themeOf(std::string("[InputPanel/Background]\nImage=") + c.name + "\n",
                    FcitxVersion::V5_1, {{c.name, c.bytes}});
        // A picture that is read keeps its own width, such as 6 for the PNG. One that fails is
        // replaced by the colour picture, which is 20 wide, so the width tells the two outcomes
        // apart.
        const int width = cairo_image_surface_get_width(theme.pictures.background.image.get());
        if (c.read) {
            EXPECT_TRUE(theme.pictures.problems.empty()) << c.name;
            EXPECT_NE(width, 20) << c.name;
        } else {
            // Fcitx paints the colours instead: the picture it makes of them.
            EXPECT_EQ(width, 20) << c.name;
            ASSERT_EQ(theme.pictures.problems.size(), 1u) << c.name;
            EXPECT_EQ(theme.pictures.problems[0].name, c.name);
            EXPECT_NE(theme.pictures.problems[0].why.find(c.problem), std::string::npos)
                << theme.pictures.problems[0].why;
        }
    }
    // A picture named in the theme but absent from the folder is one problem, filed under its
    // name.
    const PanelTheme missing = themeOf("[InputPanel/Background]\nImage=gone.png\n");
    ASSERT_EQ(missing.pictures.problems.size(), 1u);
    EXPECT_EQ(missing.pictures.problems[0].name, "gone.png");
}

TEST(FcitxViewTest, TextColoursOfEachVersion) {
    const std::string conf = std::string(kClearTheme) +
                             "[InputPanel]\nNormalColor=#ff0000\nHighlightCandidateColor=#0000ff\n"
                             "[InputPanel/CandidateLabelColor]\nValue=#00ff00\n";
    PanelContent content;
    content.candidates = {{"1. ", "你", "注"}, {"2. ", "好", "注"}};
    content.highlight = 1;
    // Opaque colours in 0xAARRGGBB. 5.1 comments are expected at alpha 0x99, that is 153, or 60 %
    // of 255, with the text's colour kept.
    const std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    // Strokes wide enough for pixels they cover whole.
    ViewSettings large = settings();
    large.font = "Sans 40";
    // Labels like the text in 5.0; in 5.1 in their own colour, or the highlighted text's, and
    // comments in the text's at 60 %.
    const struct {
        FcitxVersion version;
        std::uint32_t label[2], text[2], comment[2];
    } cases[] = {
        {FcitxVersion::V5_0, {red, blue}, {red, blue}, {0, 0}},
        {FcitxVersion::V5_1, {green, blue}, {red, blue}, {0x99FF0000, 0x990000FF}},
    };
    // Each candidate is split into three regions, all reaching down to the window's bottom. The
    // label runs from label.x to text.x, the text from text.x to comment.x, and the comment from
    // comment.x to the next candidate's label or the picture's edge.
    for (const auto& c : cases) {
        const ViewPicture view = drawn(themeOf(conf, c.version), content, large);
        for (int i = 0; i < 2; ++i) {
            const CandidateGeometry& at = view.geometry.candidates[i];
            const int bottom = view.geometry.window.cy;
            // The last candidate's comment region runs to the right edge of the picture, since
            // there is no later label to stop at.
            const int end = i == 0 ? view.geometry.candidates[1].label.x : view.picture.width();
            const std::uint32_t parts[] = {
                inkOf(view.picture, {at.label.x, at.label.y, at.text.x, bottom}),
                inkOf(view.picture, {at.text.x, at.text.y, at.comment.x, bottom}),
                inkOf(view.picture, {at.comment.x, at.label.y, end, bottom})};
            const std::uint32_t expected[] = {c.label[i], c.text[i], c.comment[i]};
            for (int part = 0; part < 3; ++part) {
                EXPECT_EQ(parts[part], expected[part])
                    << "version " << int(c.version) << ", candidate " << i << ", part " << part;
            }
        }
    }
    // 5.0 shows no comments: the panel is drawn as without them.
    PanelContent withoutComments = content;
    // Clears every comment, so the second draw shows what the panel looks like without them.
    for (PanelCandidate& candidate : withoutComments.candidates) {
        candidate.comment.clear();
    }
    const PanelTheme v50 = themeOf(conf, FcitxVersion::V5_0);
    const Bitmap with = drawn(v50, content, large).picture;
    const Bitmap without = drawn(v50, withoutComments, large).picture;
    // Byte-for-byte equal pictures show that 5.0 also leaves comments out of the layout, not
    // merely undrawn.
    ASSERT_EQ(with.byteSize(), without.byteSize());
    EXPECT_TRUE(std::equal(with.data(), with.data() + with.byteSize(), without.data()));
}

// The extra sections go after the clear theme and before the page buttons. That way one case can
// add a highlight without losing the buttons.
std::string buttonsTheme(const char* extra = "") {
    return std::string(kClearTheme) + extra +
           "[InputPanel/PrevPage]\nImage=prev.png\n[InputPanel/NextPage]\nImage=next.png\n";
}

// 8×8 solid pictures whose colours, red and blue, tell which button a sampled pixel belongs to.
const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> kButtons = {
    {"prev.png", testing::pngBytes(8, 8, testing::kRgbaRed)},
    {"next.png", testing::pngBytes(8, 8, testing::kRgbaBlue)}};

// A button with no page behind it is drawn at alpha 77, about 30 % of 255, rather than left out.
// The other button stays at full 255. Both versions behave the same here.
TEST(FcitxViewTest, APageButtonThatLeadsNowhereIsFaint) {
    const struct {
        bool hasPrev, hasNext;
        int prevAlpha, nextAlpha;
    } cases[] = {{false, true, 77, 255}, {true, true, 255, 255}, {true, false, 255, 77}};
    for (FcitxVersion version : kVersions) {
        const PanelTheme theme = themeOf(buttonsTheme(), version, kButtons);
        for (const auto& c : cases) {
            PanelContent content = nihaoPanel();
            content.hasPrev = c.hasPrev;
            content.hasNext = c.hasNext;
            const ViewPicture view = drawn(theme, content);
            ASSERT_TRUE(view.geometry.prevButton);
            const Point prev = *view.geometry.prevButton, next = *view.geometry.nextButton;
            // The centre of each 8×8 button, allowing ±1 for rounding of the faint alpha.
            EXPECT_NEAR(int(view.picture.argb(prev.x + 4, prev.y + 4) >> 24), c.prevAlpha, 1);
            EXPECT_NEAR(int(view.picture.argb(next.x + 4, next.y + 4) >> 24), c.nextAlpha, 1);
            // Under straight alpha the colour channels stay the picture's own; only the alpha
            // changes.
            EXPECT_EQ(view.picture.argb(prev.x + 4, prev.y + 4) & 0xFFFFFF, 0xFF0000u);
            EXPECT_EQ(view.picture.argb(next.x + 4, next.y + 4) & 0xFFFFFF, 0x0000FFu);
        }
    }
}

// Buttons appear only when there is another page and both pictures were read. With them, the
// window is 16 wider, the two 8-wide pictures side by side.
TEST(FcitxViewTest, PageButtonsNeedBothPicturesAndAnotherPage) {
    const PanelTheme theme = themeOf(buttonsTheme(), FcitxVersion::V5_1, kButtons);
    const ViewPicture withButtons = drawn(theme, nihaoPanel());
    PanelContent onePage = nihaoPanel();
    onePage.hasNext = false;
    const ViewPicture withoutButtons = drawn(theme, onePage);
    EXPECT_FALSE(withoutButtons.geometry.prevButton);
    EXPECT_EQ(withButtons.geometry.window.cx, withoutButtons.geometry.window.cx + 16);
    // Only prev.png is supplied, so next.png becomes a problem and neither button is drawn.
    const PanelTheme half = themeOf(buttonsTheme(), FcitxVersion::V5_1, {kButtons[0]});
    EXPECT_FALSE(drawn(half, nihaoPanel()).geometry.prevButton);
    ASSERT_EQ(half.pictures.problems.size(), 1u);
    EXPECT_EQ(half.pictures.problems[0].name, "next.png");
}

TEST(FcitxViewTest, Fcitx50PaintsThePageButtonsUnderTheTextAnd51OverIt) {
    // A vertical list's highlight spans the window; 10 pixels below the last candidate it covers
    // the buttons in the bottom-right corner.
    const std::string conf = buttonsTheme(
        "[InputPanel/Highlight]\nColor=#00ff00\n[InputPanel/Highlight/Margin]\nBottom=10\n");
    PanelContent content;
    content.candidates = {{"1. ", "你", ""}, {"2. ", "好", ""}};
    content.highlight = 1;
    const struct {
        FcitxVersion version;
        std::uint32_t atNextButton;
    } cases[] = {{FcitxVersion::V5_0, 0xFF00FF00}, {FcitxVersion::V5_1, 0xFF0000FF}};
    for (const auto& c : cases) {
        // The vertical list makes the highlight span the window's width. Its bottom margin then
        // reaches the buttons: in 5.0 the green highlight ends up over them, while in 5.1 the blue
        // next button stays on top.
        const ViewPicture view = drawn(themeOf(conf, c.version, kButtons), content, settings(true));
        ASSERT_TRUE(view.geometry.nextButton);
        const Point next = *view.geometry.nextButton;
        EXPECT_EQ(view.picture.argb(next.x + 4, next.y + 4), c.atNextButton) << int(c.version);
    }
}

TEST(FcitxViewTest, OnlyTheHighlightedCandidateHasTheHighlight) {
    const PanelTheme theme = themeOf(
        "[InputPanel/Background]\nColor=#00000000\n[InputPanel/Highlight]\nColor=#00ff00\n");
    // The values cover no highlight (-1), the first candidate, and one further down.
    for (int highlight : {-1, 0, 2}) {
        PanelContent content = nihaoPanel();
        content.highlight = highlight;
        const ViewPicture view = drawn(theme, content);
        for (int i = 0; i < 7; ++i) {
            const Rect& place = view.geometry.candidates[i].highlight;
            // With a transparent background, a candidate's highlight corner is either the green
            // highlight or nothing.
            EXPECT_EQ(view.picture.argb(place.left, place.top), i == highlight ? 0xFF00FF00u : 0u)
                << highlight << " " << i;
        }
    }
}

TEST(FcitxViewTest, TheCursorFollowsThePreeditInTheTextColour) {
    // Room after the text: the window is only as wide as the text and its margins.
    const PanelTheme theme = themeOf(std::string(kClearTheme) +
                                     "[InputPanel]\nNormalColor=#ff0000\n"
                                     "[InputPanel/TextMargin]\nRight=5\n");
    PanelContent content;
    content.preedit = "ni hao";
    const ViewPicture view = drawn(theme, content);
    // Lays out the preedit again with the same font and dpi, to find the x just after its sixth
    // byte, the end of "ni hao".
    PanelText text;
    text.setUp({"Sans 10", 96, "C", "zh_CN", FcitxVersion::V5_1});
    const PanelTextLayout preedit = text.layout("ni hao", {}, LineMode::OneParagraph);
    const int x = view.geometry.preedit.x + int(PanelText::cursorX(preedit, 6));
    // Half the font height down from the preedit's top puts the sample inside the cursor's span.
    const int y = view.geometry.preedit.y + text.fontHeight() / 2;
    // Two pixels wide, the text's height, starting a pixel after the text.
    EXPECT_EQ(view.picture.argb(x, y), 0xFFFF0000);
    EXPECT_EQ(view.picture.argb(x + 1, y), 0xFFFF0000);
    // The third pixel is clear, so the cursor is exactly two pixels wide.
    EXPECT_EQ(view.picture.argb(x + 2, y), 0u);
    // The window's right edge lies 5 past the cursor's start. The picture is only as wide as the
    // text, the cursor and the theme's right margin.
    ASSERT_EQ(view.picture.width(), x + 5);
}

TEST(FcitxViewTest, ThePictureIsTheWindowAtTheScale) {
    const PanelTheme theme = themeOf("");
    const Size window = drawn(theme, nihaoPanel()).geometry.window;
    // Geometry stays in unscaled units; only the picture grows. For example, a window 101 wide at
    // 1.5 gives lround(151.5) = 152 pixels.
    for (double scale : {1.0, 1.5, 2.0}) {
        ViewSettings s = settings();
        s.scale = scale;
        const ViewPicture view = drawn(theme, nihaoPanel(), s);
        EXPECT_EQ(view.geometry.window, window);
        EXPECT_EQ(view.picture.width(), int(std::lround(window.cx * scale)));
        EXPECT_EQ(view.picture.height(), int(std::lround(window.cy * scale)));
    }
}

TEST(FcitxViewTest, KeysThatPlaceOrBlurTheWindowLeaveItsPictureAlone) {
    // The shadow margin only moves the window against the caret; blur is the compositor's.
    const Bitmap plain = drawn(themeOf(""), nihaoPanel()).picture;
    // Shadow margins and blur settings must leave every byte of the picture unchanged.
    for (const char* conf : {"[InputPanel/ShadowMargin]\nLeft=10\nTop=10\nRight=10\nBottom=10\n",
                             "[InputPanel]\nEnableBlur=True\n[InputPanel/BlurMargin]\nLeft=5\n"}) {
        const Bitmap picture = drawn(themeOf(conf), nihaoPanel()).picture;
        ASSERT_EQ(picture.byteSize(), plain.byteSize()) << conf;
        EXPECT_TRUE(std::equal(plain.data(), plain.data() + plain.byteSize(), picture.data()))
            << conf;
    }
}

TEST(FcitxViewTest, PanelsFcitxWouldNotShowOrTheViewCannotDraw) {
    const struct {
        const char* conf;
        PanelContent content;
        double scale;
        const char* reason;
    } cases[] = {
        {"", PanelContent{}, 1.0, "shows nothing"},
        {"", nihaoPanel(), 0.0, "scale"},
        {"[InputPanel/ContentMargin]\nLeft=20000\nRight=20000\n", nihaoPanel(), 1.0,
         "too large to draw"},
    };
    for (const auto& c : cases) {
        ViewSettings s = settings();
        s.scale = c.scale;
        FcitxView view;
        std::string why;
        EXPECT_FALSE(view.draw(themeOf(c.conf), c.content, s, &why)) << c.reason;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(FcitxViewTest, WhereTheTextsInkLiesAndWhatIsBehindIt) {
    for (FcitxVersion version : kVersions) {
        const PanelTheme theme = themeOf("", version);
        PanelContent content = nihaoPanel();
        content.preedit = "ni hao";
        FcitxView view;
        std::string why;
        const std::optional<ViewPicture> all = view.draw(theme, content, settings(), &why);
        const std::optional<ViewPicture> behind =
            view.draw(theme, content, settings(), &why, ViewLayers::BehindTexts);
        ASSERT_TRUE(all && behind) << why;
        // The preedit line, and each candidate's label and text.
        ASSERT_EQ(all->texts.size(), 1 + 2 * content.candidates.size());
        // The preedit comes first, unattached to any candidate. After it, each candidate has a
        // label and then a text, so index i belongs to candidate (i - 1) / 2: indices 1 and 2 give
        // 0, 3 and 4 give 1.
        EXPECT_EQ(all->texts[0].candidate, -1);
        const Rect window = {0, 0, all->geometry.window.cx, all->geometry.window.cy};
        for (std::size_t i = 1; i < all->texts.size(); ++i) {
            const DrawnText& text = all->texts[i];
            EXPECT_EQ(text.candidate, int(i - 1) / 2);
            // Each text's ink rectangle lies wholly inside the window.
            EXPECT_EQ(text.ink.intersected(window), text.ink);
        }
        // The texts and the cursor are all that is left out.
        Rect inked;
        for (const DrawnText& text : all->texts) {
            // A default Rect is empty, so the first ink is taken as it is before the union begins.
            inked = inked.isEmpty() ? text.ink : inked.united(text.ink);
        }
        int differing = 0;
        for (int y = 0; y < all->picture.height(); ++y) {
            for (int x = 0; x < all->picture.width(); ++x) {
                if (all->picture.argb(x, y) != behind->picture.argb(x, y)) {
                    ++differing;
                    // The cursor is not part of any text's ink. Rows above the preedit's ink
                    // bottom plus 4 are therefore allowed to differ as well.
                    const bool cursor = y < all->texts[0].ink.bottom + 4;
                    EXPECT_TRUE(inked.contains(x, y) || cursor) << x << ", " << y;
                }
            }
        }
        // Requiring more than 100 differing pixels makes sure the texts were really drawn in the
        // full picture.
        EXPECT_GT(differing, 100);
    }
}

}  // namespace
}  // namespace tandel::fcitx
