/*
 * Tests font resolution, text measurement and the two text-drawing paths (DrawTextAlpha with
 * anti-aliased coverage, DrawTextOpaque without it) onto Canvas, plus the font-family lists
 * offered to skins. Each test builds a Font from a LogicalFont, measures with measureText, draws
 * onto a freshly filled canvas and then checks where the ink landed, mostly through bounding boxes
 * of changed or differing pixels rather than exact pixel values. Font data and glyph coverage are
 * cached process-wide, so later draws of the same text reuse what earlier ones kept, and the
 * coverage limits are checked across many draws in one run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "Canvas.h"
#include "DrawText.h"
#include "Font.h"
#include "FontFamilies.h"
#include "PixelCompare.h"
#include "TextCodec.h"
#include "TextFormat.h"

namespace tandel {
namespace {

using testing::samePixels;

// Mixes ASCII digits, dots and spaces with Chinese, as a candidate list does; each character is a
// single UTF-16 unit, so iterating char16_t visits whole characters.
constexpr std::u16string_view kCandidates = u"1.输入法 2.输入 3.书 4.数 5.输";
// Ten characters, each one UTF-16 unit, so substr(0, n) takes exactly the first n characters.
constexpr std::u16string_view kChinese = u"澜石输入法皮肤编辑器";

// Height -16 asks for a 16-pixel em height (see the height test); weight 400 is normal and 700
// bold throughout.
Font font(std::u16string_view face, int height = -16, int weight = 400, bool underline = false) {
    return Font(LogicalFont{std::u16string(face), height, weight, underline});
}

// The result of create is dereferenced unchecked; the whole canvas is then filled with argb, which
// defaults to 0, transparent black.
Canvas canvas(int width, int height, std::uint32_t argb = 0,
              Canvas::Kind kind = Canvas::Kind::Alpha) {
    Canvas c = *Canvas::create(width, height, kind);
    c.fill(c.bounds(), argb);
    return c;
}

// The bounding box of the pixels (x, y) for which hit holds; empty when there are none.
Rect boxWhere(const Canvas& c, const std::function<bool(int, int)>& hit) {
    // Starts with left and top past right and bottom; hits widen it by min/max, so hits at (3,4)
    // and (5,4) give {3,4,6,5}.
    Rect box{c.width(), c.height(), 0, 0};
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (hit(x, y)) {
                box = box.united({x, y, x + 1, y + 1});
            }
        }
    }
    // With no hits the box stays inverted, and the default Rect is returned so callers' isEmpty
    // and == see a single empty value.
    return box.isEmpty() ? Rect{} : box;
}

// An exact ARGB comparison, so even the faintest anti-aliased pixel counts as changed.
Rect changedBox(const Canvas& c, std::uint32_t background) {
    return boxWhere(c, [&](int x, int y) { return c.pixels().argb(x, y) != background; });
}

// Walks a's size and reads b at the same coordinates, so b must be at least as large as a.
Rect differenceBox(const Canvas& a, const Canvas& b) {
    return boxWhere(a,
                    [&](int x, int y) { return a.pixels().argb(x, y) != b.pixels().argb(x, y); });
}

int alphaOf(std::uint32_t argb) {
    return int(argb >> 24);
}

// Sums every pixel's alpha as a measure of how much ink was drawn; the 64-bit sum keeps large
// canvases from overflowing.
std::uint64_t totalAlpha(const Canvas& c) {
    std::uint64_t sum = 0;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            sum += std::uint64_t(alphaOf(c.pixels().argb(x, y)));
        }
    }
    return sum;
}

// Faces skins name, the family that must stand in for them and the one that draws Chinese
// characters in them.
struct FaceCase {
    // The face name a skin asks for.
    std::u16string_view face;
    // The family Font::family() must report for it.
    std::u16string_view family;
    // The single family familiesUsed must report for kChinese.
    std::u16string_view chineseFamily;
};

constexpr FaceCase kFaceCases[] = {
    {u"宋体", u"AR PL UMing CN", u"AR PL UMing CN"},
    {u"SimSun", u"AR PL UMing CN", u"AR PL UMing CN"},
    {u"simsun", u"AR PL UMing CN", u"AR PL UMing CN"},
    {u"新宋体", u"AR PL UMing CN", u"AR PL UMing CN"},
    {u"NSimSun", u"AR PL UMing CN", u"AR PL UMing CN"},
    {u"黑体", u"WenQuanYi Zen Hei", u"WenQuanYi Zen Hei"},
    {u"SimHei", u"WenQuanYi Zen Hei", u"WenQuanYi Zen Hei"},
    {u"微软雅黑", u"WenQuanYi Zen Hei", u"WenQuanYi Zen Hei"},
    {u"Microsoft YaHei", u"WenQuanYi Zen Hei", u"WenQuanYi Zen Hei"},
    {u"楷体", u"AR PL UKai CN", u"AR PL UKai CN"},
    {u"KaiTi", u"AR PL UKai CN", u"AR PL UKai CN"},
    {u"仿宋", u"AR PL UMing CN", u"AR PL UMing CN"},
    {u"FangSong", u"AR PL UMing CN", u"AR PL UMing CN"},
    {u"Arial", u"Liberation Sans", u"WenQuanYi Zen Hei"},
    {u"Tahoma", u"Liberation Sans", u"WenQuanYi Zen Hei"},
    {u"Verdana", u"Liberation Sans", u"WenQuanYi Zen Hei"},
    {u"Times New Roman", u"Liberation Serif", u"AR PL UMing CN"},
    {u"Courier New", u"Liberation Mono", u"WenQuanYi Zen Hei Mono"},
    // Faces nobody installs, and no face at all, get the Chinese system face.
    {u"", u"AR PL UMing CN", u"AR PL UMing CN"},
    {u"No Such Face 9", u"AR PL UMing CN", u"AR PL UMing CN"},
};

// Each face at both weights must resolve to its family, draw all of kChinese and use exactly one
// family for it.
TEST(TextFonts, FacesResolveToInstalledFamiliesThatDrawChinese) {
    for (const FaceCase& c : kFaceCases) {
        SCOPED_TRACE(utf16ToUtf8(c.face));
        for (int weight : {400, 700}) {
            Font f = font(c.face, -16, weight);
            EXPECT_EQ(f.family(), c.family);
            EXPECT_EQ(missingGlyphCount(f, kChinese), 0);
            EXPECT_EQ(familiesUsed(f, kChinese),
                      std::vector<std::u16string>{std::u16string(c.chineseFamily)});
        }
    }
}

// familiesUsed lists the face's own family first and the Chinese fallback after it, matching the
// order the text reaches them.
TEST(TextFonts, LatinFacesDrawLatinInTheirOwnFamilyAndChineseInTheFallback) {
    EXPECT_EQ(familiesUsed(font(u"Arial"), u"Candidates 候选"),
              (std::vector<std::u16string>{u"Liberation Sans", u"WenQuanYi Zen Hei"}));
    EXPECT_EQ(familiesUsed(font(u"Times New Roman"), u"Candidates 候选"),
              (std::vector<std::u16string>{u"Liberation Serif", u"AR PL UMing CN"}));
}

// Equal logical fonts must return the same data object, while a different weight alone gives
// another one, so the sharing is keyed on the whole logical font.
TEST(TextFonts, EqualLogicalFontsShareTheirData) {
    Font a = font(u"宋体", -16, 700);
    Font b = font(u"宋体", -16, 700);
    EXPECT_EQ(&a.data(), &b.data());
    EXPECT_NE(&a.data(), &font(u"宋体", -16, 400).data());
}

// Negative heights set the em height exactly; positive ones set a cell that the line height fills
// to within 2 pixels, e.g. a 20 cell gives a line height of 18 to 20.
TEST(TextFonts, HeightIsTheEmHeightWhenNegativeAndTheCellHeightWhenPositive) {
    for (const FaceCase& c : kFaceCases) {
        SCOPED_TRACE(utf16ToUtf8(c.face));
        Font em16 = font(c.face, -16);
        EXPECT_EQ(em16.emHeight(), 16);
        EXPECT_GE(em16.lineHeight(), 16);
        EXPECT_LE(em16.lineHeight(), 22);
        EXPECT_EQ(em16.lineHeight(), em16.ascent() + em16.descent());
        for (int cell : {12, 16, 20, 28}) {
            Font f = font(c.face, cell);
            EXPECT_LE(f.lineHeight(), cell);
            EXPECT_GE(f.lineHeight(), cell - 2);
            EXPECT_LE(f.emHeight(), cell);
        }
    }
}

// Zero, INT_MIN and INT_MAX heights and negative or huge weights must still give positive metrics
// and a positive width for Chinese text.
TEST(TextFonts, OutlandishLogicalFontsStillMakeUsableFonts) {
    for (LogicalFont logical :
         {LogicalFont{u"宋体", 0, 0, false}, LogicalFont{u"宋体", INT_MIN, 400, false},
          LogicalFont{u"宋体", INT_MAX, -5, false}, LogicalFont{u"Arial", -1, 99999, true}}) {
        Font f(logical);
        EXPECT_GT(f.emHeight(), 0);
        EXPECT_GT(f.lineHeight(), 0);
        EXPECT_GT(measureText(f, u"输入").cx, 0);
    }
}

TEST(TextMeasure, WidthsGrowWithTheTextAndAddUpPerCharacter) {
    for (const FaceCase& c : kFaceCases) {
        SCOPED_TRACE(utf16ToUtf8(c.face));
        Font f = font(c.face);
        // Empty text is zero wide but still a full line high.
        EXPECT_EQ(measureText(f, u""), (Size{0, f.lineHeight()}));
        EXPECT_EQ(measureText(f, kCandidates).cy, f.lineHeight());
        int previous = 0;
        // Each longer prefix must be strictly wider, so no character measures zero.
        for (std::size_t n = 1; n <= kChinese.size(); ++n) {
            int width = measureText(f, kChinese.substr(0, n)).cx;
            EXPECT_GT(width, previous);
            previous = width;
        }
        EXPECT_GT(measureText(f, u"输").cx, measureText(f, u"i").cx);
        // The engine lays candidates out by measuring them a character at a time; kerning
        // pairs (AV, Wo) and ligatures (fi, ff) would make the whole differ from the sum.
        for (std::u16string_view text : {kCandidates, std::u16string_view(u"AVATAR Wolf office")}) {
            // Summing single-character widths is how the engine lays out candidates, so the whole
            // text's width must equal this sum exactly.
            int sum = 0;
            for (char16_t ch : text) {
                sum += measureText(f, std::u16string_view(&ch, 1)).cx;
            }
            EXPECT_EQ(measureText(f, text).cx, sum);
        }
    }
}

TEST(TextMeasure, BoldIsAtLeastAsWideAndDrawsMoreInk) {
    for (std::u16string_view face : {u"宋体", u"微软雅黑", u"Arial", u"Times New Roman"}) {
        SCOPED_TRACE(utf16ToUtf8(face));
        for (std::u16string_view text : {kCandidates, std::u16string_view(u"Bold Wolf")}) {
            // Bold must never measure narrower than normal for the same text.
            EXPECT_GE(measureText(font(face, -16, 700), text).cx,
                      measureText(font(face, -16, 400), text).cx);
            Canvas normal = canvas(300, 30);
            Canvas bold = canvas(300, 30);
            DrawTextAlpha(normal, text, 0, normal.bounds(), font(face, -16, 400), kDtLeft);
            DrawTextAlpha(bold, text, 0, bold.bounds(), font(face, -16, 700), kDtLeft);
            // Bold's ink must exceed normal's by more than a tenth: a normal total of 5000 needs a
            // bold total over 5500.
            EXPECT_GT(totalAlpha(bold), totalAlpha(normal) * 11 / 10);
        }
    }
}

TEST(TextMeasure, InkStaysWithinTheMeasuredWidth) {
    for (std::u16string_view face : {u"宋体", u"黑体", u"Arial"}) {
        SCOPED_TRACE(utf16ToUtf8(face));
        Font f = font(face);
        Canvas c = canvas(300, 40);
        // Offsetting the rect from the canvas edge checks that the ink is placed relative to the
        // rect, not the canvas.
        const Rect rect{10, 5, 290, 35};
        DrawTextAlpha(c, kCandidates, 0, rect, f, kDtLeft);
        Rect ink = changedBox(c, 0);
        EXPECT_GE(ink.left, rect.left);
        // The ink may overhang the measured width by at most one pixel.
        EXPECT_LE(ink.right, rect.left + measureText(f, kCandidates).cx + 1);
        EXPECT_GE(ink.top, rect.top);
        EXPECT_LE(ink.bottom, rect.top + f.lineHeight());
    }
}

TEST(DrawTextAlpha, PaintsTheColourWithCoverageAsAlpha) {
    Canvas c = canvas(80, 50);
    const Rect rect{4, 4, 76, 46};
    // The colour's top byte is not alpha and is ignored.
    ASSERT_EQ(DrawTextAlpha(c, u"田", 0xFF336699, rect, font(u"黑体", -40, 700), kDtLeft), 1);
    int covered = 0;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const std::uint32_t argb = c.pixels().argb(x, y);
            // Only fully covered pixels are checked for the exact colour; edge pixels carry
            // partial alpha.
            if (alphaOf(argb) == 255) {
                ++covered;
                EXPECT_EQ(argb, 0xFF996633u) << x << "," << y;
            }
            if (!rect.contains(x, y)) {
                EXPECT_EQ(argb, 0u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(covered, 100);
    // Inside the glyph's boxes (the cells of 田) nothing is drawn.
    const Rect ink = changedBox(c, 0);
    // A point a quarter of the way into the ink box falls inside the top-left cell of 田, which has
    // no ink.
    EXPECT_EQ(c.pixels().argb(ink.left + ink.width() / 4, ink.top + ink.height() / 4), 0u);
}

// On an opaque background the result stays opaque, with coverage blending text and background
// colours.
TEST(DrawTextAlpha, BlendsOntoAnOpaqueBackground) {
    constexpr std::uint32_t background = 0xFF204060;
    Canvas c = canvas(200, 40, background);
    DrawTextAlpha(c, kCandidates, 0xFFFFFF, c.bounds(), font(u"微软雅黑", -20, 700), kDtLeft);
    bool white = false;
    bool between = false;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const std::uint32_t argb = c.pixels().argb(x, y);
            ASSERT_EQ(alphaOf(argb), 255);
            white |= argb == 0xFFFFFFFF;
            const int green = (argb >> 8) & 0xFF;
            // Green between the background's 0x40 and 0xFF can only come from partial coverage.
            between |= green > 0x40 && green < 0xFF;
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(between);  // anti-aliased edges mix the colour with the background
}

TEST(DrawText, AlignmentPlacesTheLineInTheRect) {
    const Rect rect{10, 10, 190, 70};
    const Font f = font(u"宋体");
    // In a 180 by 60 rect, centring a text w wide moves it by (180 - w) / 2, rounded down.
    const Size size = measureText(f, u"田口");
    struct Case {
        unsigned format;
        int dx;
        int dy;
    };
    const Case cases[] = {
        {kDtLeft | kDtTop, 0, 0},
        {kDtCenter, (rect.width() - size.cx) / 2, 0},
        {kDtRight, rect.width() - size.cx, 0},
        {kDtSingleLine | kDtVCenter, 0, (rect.height() - size.cy) / 2},
        {kDtSingleLine | kDtBottom, 0, rect.height() - size.cy},
        {kDtSingleLine | kDtCenter | kDtVCenter, (rect.width() - size.cx) / 2,
         (rect.height() - size.cy) / 2},
        {kDtSingleLine | kDtRight | kDtBottom, rect.width() - size.cx, rect.height() - size.cy},
        // Vertical placement needs a single line, as in GDI.
        {kDtVCenter, 0, 0},
        {kDtBottom | kDtRight, rect.width() - size.cx, 0},
    };
    using Draw =
        int (*)(Canvas&, std::u16string_view, std::uint32_t, const Rect&, const Font&, unsigned);
    // Both drawing functions must place the line identically for every format.
    for (Draw draw : {Draw(&DrawTextAlpha), Draw(&DrawTextOpaque)}) {
        Canvas reference = canvas(200, 80, 0xFFFFFFFF);
        draw(reference, u"田口", 0, rect, f, kDtLeft | kDtTop);
        // The top-left placement is the reference; every other format must give this box shifted
        // by the case's offsets.
        const Rect home = changedBox(reference, 0xFFFFFFFF);
        ASSERT_FALSE(home.isEmpty());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.format);
            Canvas placed = canvas(200, 80, 0xFFFFFFFF);
            EXPECT_EQ(draw(placed, u"田口", 0, rect, f, c.format), 1);
            EXPECT_EQ(changedBox(placed, 0xFFFFFFFF), home.offset(c.dx, c.dy));
        }
    }
}

TEST(DrawText, FallbackCharactersDoNotMoveTheBaseline) {
    // Chinese characters in a Latin face come from a font with a taller ascent; the Latin
    // glyphs stay where the face's own metrics put them.
    const Font f = font(u"Arial", -16);
    const int latinWidth = measureText(f, u"Wolf").cx;
    Canvas latin = canvas(100, 30);
    Canvas mixed = canvas(100, 30);
    DrawTextAlpha(latin, u"Wolf", 0, latin.bounds(), f, kDtSingleLine | kDtVCenter);
    DrawTextAlpha(mixed, u"Wolf输入", 0, mixed.bounds(), f, kDtSingleLine | kDtVCenter);
    // Blanking everything from the Latin width onward leaves only the "Wolf" glyphs to compare.
    latin.fill({latinWidth, 0, 100, 30}, 0);
    mixed.fill({latinWidth, 0, 100, 30}, 0);
    EXPECT_TRUE(samePixels(latin, mixed));
}

TEST(DrawText, BothWaysPlaceTheSameGlyphs) {
    const Font f = font(u"Times New Roman", -18);
    Canvas alpha = canvas(240, 30, 0xFFFFFFFF);
    // The opaque path is drawn on a Screen canvas, the alpha path on an Alpha one.
    Canvas opaque = canvas(240, 30, 0xFFFFFFFF, Canvas::Kind::Screen);
    DrawTextAlpha(alpha, kCandidates, 0x000080, alpha.bounds(), f, kDtSingleLine | kDtVCenter);
    DrawTextOpaque(opaque, kCandidates, 0x000080, opaque.bounds(), f, kDtSingleLine | kDtVCenter);
    // Without anti-aliasing the faintest edge pixels stay blank: at most one pixel less ink on
    // each side.
    const Rect shaded = changedBox(alpha, 0xFFFFFFFF);
    const Rect plain = changedBox(opaque, 0xFFFFFFFF);
    // The plain glyphs' box must lie wholly inside the anti-aliased box.
    EXPECT_EQ(plain.intersected(shaded), plain);
    EXPECT_LE(plain.left - shaded.left, 1);
    EXPECT_LE(plain.top - shaded.top, 1);
    EXPECT_LE(shaded.right - plain.right, 1);
    EXPECT_LE(shaded.bottom - plain.bottom, 1);
}

TEST(DrawText, TextIsClippedToTheRectAndTheClipBox) {
    const Font f = font(u"黑体", -24);
    // The 60-pixel-wide rect is narrower than kChinese at this size.
    const Rect rect{20, 15, 80, 45};
    using Draw =
        int (*)(Canvas&, std::u16string_view, std::uint32_t, const Rect&, const Font&, unsigned);
    for (Draw draw : {Draw(&DrawTextAlpha), Draw(&DrawTextOpaque)}) {
        Canvas c = canvas(120, 60);
        ASSERT_EQ(draw(c, kChinese, 0xFFFFFF, rect, f, kDtSingleLine | kDtVCenter), 1);
        Rect ink = changedBox(c, 0);
        EXPECT_EQ(ink.intersected(rect), ink);
        EXPECT_EQ(ink.right, rect.right);  // the text is wider than the rect: cut at its edge

        Canvas clipped = canvas(120, 60);
        // A clip ending at 50 inside the rect must cut the ink at 50.
        clipped.setClip({0, 0, 50, 60});
        ASSERT_EQ(draw(clipped, kChinese, 0xFFFFFF, rect, f, kDtSingleLine | kDtVCenter), 1);
        ink = changedBox(clipped, 0);
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_EQ(ink.right, 50);

        Canvas outside = canvas(120, 60);
        // A clip wholly right of the rect leaves nothing visible, yet the call still reports 1.
        outside.setClip({90, 0, 120, 60});
        EXPECT_EQ(draw(outside, kChinese, 0xFFFFFF, rect, f, kDtLeft), 1);
        EXPECT_TRUE(changedBox(outside, 0).isEmpty());
    }
}

// A text's glyphs are drawn once and kept: drawn again elsewhere, partly off the canvas or
// clipped, the same text covers the same pixels, moved, as the first time.
TEST(DrawText, TheSameTextCoversTheSamePixelsWhereverItIsDrawnAgain) {
    const Font f = font(u"宋体", -17);
    const std::u16string_view text = u"输入法 W&olf";  // an underlined character too
    const Rect at{20, 5, 180, 35};
    Canvas first = canvas(200, 40);
    DrawTextAlpha(first, text, 0x3060C0, at, f, kDtSingleLine | kDtVCenter);
    ASSERT_FALSE(changedBox(first, 0).isEmpty());
    struct Case {
        Point shift;
        Rect clip;  // empty: the whole canvas
    };
    // No shift, a shift, a shift pushing the text partly off the canvas, and a clip inside the
    // text.
    const Case cases[] = {{{0, 0}, {}}, {{7, 3}, {}}, {{-30, -9}, {}}, {{0, 0}, {40, 10, 90, 25}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shift.x << "," << c.shift.y);
        Canvas again = canvas(200, 40);
        if (!c.clip.isEmpty()) {
            again.setClip(c.clip);
        }
        DrawTextAlpha(again, text, 0x3060C0, at.offset(c.shift.x, c.shift.y), f,
                      kDtSingleLine | kDtVCenter);
        int differing = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                // Pixels outside the clip must stay 0; inside it they must match first at the
                // shifted-back position.
                const bool drawn = c.clip.isEmpty() || c.clip.contains(x, y);
                const int fromX = x - c.shift.x, fromY = y - c.shift.y;
                // Positions with no source pixel in first are skipped, since first holds nothing
                // to compare them with.
                if (drawn && !first.bounds().contains(fromX, fromY)) {
                    continue;
                }
                const std::uint32_t expected = drawn ? first.pixels().argb(fromX, fromY) : 0;
                differing += again.pixels().argb(x, y) != expected;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// However much text is drawn, and however large, the coverage kept of it stays within its
// limit, the surface it is drawn on is not kept once it is large, and every text still draws.
TEST(DrawText, TheCoverageKeptStaysWithinItsLimits) {
    struct Case {
        const char* what;
        int height;
        int characters;  // of kChinese, before two that tell the texts apart
        int texts;
    };
    const Case cases[] = {
        {"many large texts", -300, 5, 40},
        {"a text larger than the scratch surface kept", -1200, 2, 1},
        {"a text whose coverage alone is over the limit", -3000, 1, 1},
        {"small texts after them", -16, 5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Font f = font(u"宋体", c.height);
        for (int n = 0; n < c.texts; ++n) {
            // The suffix makes every text distinct, e.g. n = 23 appends '3' and 'C', so no draw
            // reuses an earlier text's coverage.
            const std::u16string text = std::u16string(kChinese.substr(0, c.characters)) +
                                        char16_t(u'0' + n % 10) + char16_t(u'A' + n / 10);
            Canvas drawn = canvas(1000, 1000);
            // A rect far larger than the 1000 by 1000 canvas lets even the largest text be laid
            // out whole, with the canvas bounding what is painted.
            ASSERT_EQ(DrawTextAlpha(drawn, text, 0, {0, 0, 8000, 4000}, f, kDtLeft), 1);
            EXPECT_FALSE(changedBox(drawn, 0).isEmpty()) << n;
            // After every draw, kept coverage and the kept scratch surface must be within their
            // limits, even after a text whose coverage alone exceeds the limit.
            EXPECT_LE(coverageBytesKept(), kMaxCoverageBytes) << n;
            EXPECT_LE(coverageScratchBytesKept(), kMaxKeptScratchBytes) << n;
        }
    }
}

TEST(DrawText, NothingToDrawReturnsZero) {
    const Font f = font(u"宋体");
    Canvas alpha = canvas(40, 20);
    Canvas screen = canvas(40, 20, 0xFF808080, Canvas::Kind::Screen);
    // A default-constructed canvas, with no pixels to draw on.
    Canvas empty;
    const Rect rect{0, 0, 40, 20};
    EXPECT_EQ(DrawTextAlpha(alpha, u"", 0, rect, f, kDtLeft), 0);
    // A zero-width rect draws nothing and returns 0.
    EXPECT_EQ(DrawTextAlpha(alpha, u"输", 0, {5, 5, 5, 20}, f, kDtLeft), 0);
    // DrawTextAlpha onto a Screen canvas returns 0 and leaves it untouched.
    EXPECT_EQ(DrawTextAlpha(screen, u"输", 0, rect, f, kDtLeft), 0);
    EXPECT_EQ(DrawTextOpaque(alpha, u"", 0, rect, f, kDtLeft), 0);
    // An inverted rect, right and bottom before left and top, also returns 0.
    EXPECT_EQ(DrawTextOpaque(alpha, u"输", 0, {10, 10, 5, 5}, f, kDtLeft), 0);
    EXPECT_EQ(DrawTextOpaque(empty, u"输", 0, rect, f, kDtLeft), 0);
    EXPECT_TRUE(changedBox(alpha, 0).isEmpty());
    EXPECT_TRUE(changedBox(screen, 0xFF808080).isEmpty());
}

TEST(DrawTextOpaque, TextIsNotAntiAliasedAndTheRestKeepsItsAlpha) {
    for (Canvas::Kind kind : {Canvas::Kind::Alpha, Canvas::Kind::Screen}) {
        for (const Font& f : {font(u"黑体", -20), font(u"宋体", -12), font(u"Arial", -16, 700)}) {
            SCOPED_TRACE(utf16ToUtf8(f.logicalFont().face));
            // A part-transparent background shows that untouched pixels keep their alpha while
            // text pixels become opaque.
            constexpr std::uint32_t background = 0x40808080;
            Canvas c = canvas(200, 30, background, kind);
            ASSERT_EQ(DrawTextOpaque(c, kCandidates, 0x0000FF, {2, 2, 198, 28}, f,
                                     kDtSingleLine | kDtVCenter),
                      1);
            // Every pixel the text touches is the text colour, opaque; none is a mix.
            int changed = 0;
            for (int y = 0; y < c.height(); ++y) {
                for (int x = 0; x < c.width(); ++x) {
                    const std::uint32_t argb = c.pixels().argb(x, y);
                    if (argb != background) {
                        ++changed;
                        // 0x0000FF, with red in the low byte, must appear as opaque red
                        // 0xFFFF0000.
                        ASSERT_EQ(argb, 0xFFFF0000u) << x << ", " << y;
                    }
                }
            }
            EXPECT_GT(changed, 100);
        }
    }
}

TEST(DrawText, PrefixesAreTakenOutAndUnderlineTheNextCharacter) {
    const Font f = font(u"Arial", -20);
    // Every draw is single-line and vertically centred on a 200 by 30 canvas, so results compare
    // pixel for pixel.
    auto draw = [&f](std::u16string_view text, unsigned format) {
        Canvas c = canvas(200, 30);
        DrawTextAlpha(c, text, 0, c.bounds(), f, format | kDtSingleLine | kDtVCenter);
        return c;
    };
    const Canvas plain = draw(u"File", kDtNoPrefix);
    // "&&" draws one literal ampersand, and a trailing "&" with nothing after it draws nothing.
    EXPECT_TRUE(samePixels(draw(u"A&&B", 0), draw(u"A&B", kDtNoPrefix)));
    EXPECT_TRUE(samePixels(draw(u"File&", 0), plain));
    // With kDtNoPrefix the ampersand is drawn as a character.
    EXPECT_FALSE(samePixels(draw(u"&File", kDtNoPrefix), plain));

    // "&File" is "File" with an underline below the F only.
    const Rect extra = differenceBox(draw(u"&File", 0), plain);
    const Rect ink = changedBox(plain, 0);
    // Vertical centring puts the line top at (30 - lineHeight) / 2; adding the ascent gives the
    // baseline, e.g. lineHeight 23 and ascent 18 give 3 + 18 = 21.
    const int baseline = (30 - f.lineHeight()) / 2 + f.ascent();
    ASSERT_FALSE(extra.isEmpty());
    // The underline must lie at or below the baseline.
    EXPECT_GE(extra.top, baseline);
    EXPECT_LE(extra.left, ink.left + 1);
    // The underline must end within the width of "F" plus a pixel of slack.
    EXPECT_LT(extra.right, ink.left + measureText(f, u"F").cx + 2);

    // An underlined font underlines everything, mnemonic or not.
    Canvas underlined = canvas(200, 30);
    DrawTextAlpha(underlined, u"File", 0, underlined.bounds(), font(u"Arial", -20, 400, true),
                  kDtSingleLine | kDtVCenter);
    const Rect line = changedBox(underlined, 0);
    // The font's underline lies below the plain text's ink and spans nearly all of "File".
    EXPECT_GT(line.bottom, ink.bottom);
    EXPECT_GE(line.width(), measureText(f, u"File").cx - 1);
}

TEST(FontFamilies, ListsInstalledFamiliesAndTheWindowsFaces) {
    const std::vector<std::u16string> chinese = chineseFontFamilies();
    const std::vector<std::u16string> latin = latinFontFamilies();
    for (const auto* list : {&chinese, &latin}) {
        // Each list must be sorted with no adjacent equal names, so it holds no duplicates.
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
        EXPECT_EQ(std::adjacent_find(list->begin(), list->end()), list->end());
    }
    auto has = [](const std::vector<std::u16string>& list, std::u16string_view name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // Both installed family names and Windows face names that resolve to them must be offered.
    for (std::u16string_view name :
         {u"AR PL UMing CN", u"文泉驿正黑", u"宋体", u"SimSun", u"微软雅黑", u"楷体"}) {
        EXPECT_TRUE(has(chinese, name)) << utf16ToUtf8(name);
    }
    for (std::u16string_view name : {u"Liberation Sans", u"Arial", u"Times New Roman"}) {
        EXPECT_TRUE(has(latin, name)) << utf16ToUtf8(name);
    }
    // Latin-only families must stay out of the Chinese list, and Chinese faces out of the Latin
    // one.
    EXPECT_FALSE(has(chinese, u"Arial"));
    EXPECT_FALSE(has(chinese, u"Liberation Sans"));
    EXPECT_FALSE(has(latin, u"宋体"));
    // Whatever the list offers draws Chinese.
    for (const std::u16string& name : chinese) {
        EXPECT_EQ(missingGlyphCount(font(name), kChinese), 0) << utf16ToUtf8(name);
    }
}

}  // namespace
}  // namespace tandel
