// Compositing, splitting, tiling and recolouring of engine pictures.
#include <gtest/gtest.h>

#include <cstring>

#include "AlphaDrawing.h"
#include "Canvas.h"
#include "Compositing.h"
#include "RUZizod.h"
#include "RowCompositing.h"

namespace tandel {
namespace {

// Expected pixels are written as packed 0xAARRGGBB words, the same form `at()` reads back from a
// canvas.
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000, kOpaqueGreen = 0xFF00FF00,
                        kOpaqueBlue = 0xFF0000FF;

// A picture from packed 0xAARRGGBB pixels, rows top-down.
std::unique_ptr<RUZizodGdi> picture(int w, int h, std::vector<std::uint32_t> argb,
                                    bool alpha = true) {
    // Each picture is a fresh object, so tests that split or scale one never affect another.
    auto image = std::make_unique<RUZizodGdi>();
    // The words are handed over as raw bytes; on a little-endian host each 0xAARRGGBB word lies in
    // memory as B, G, R, A, which is the BGRA order the loader takes.
    EXPECT_TRUE(image->LoadFromBgra(reinterpret_cast<const std::uint8_t*>(argb.data()), w, h));
    // For a picture without alpha, the loaded BGRA data is replaced by a bitmap whose fourth byte
    // is zero everywhere; `Compositing.MixesByTheRenderersIntegerRule` expects such a picture to
    // draw fully opaque.
    if (!alpha) {
        std::optional<Canvas> opaque = Canvas::create(w, h);
        // Four bytes per pixel, so the copy keeps the same BGRA layout as the loaded data.
        std::memcpy(opaque->pixels().data(), argb.data(), 4 * argb.size());
        for (std::size_t i = 0; i < argb.size(); ++i) {
            opaque->pixels().data()[4 * i + 3] = 0;  // a GDI bitmap: no alpha at all
        }
        image->LoadFromHBitmap(*opaque);
    }
    return image;
}

std::unique_ptr<RUZizodGdi> solid(int w, int h, std::uint32_t argb) {
    // Every pixel gets the same colour; w * h pixels, for example 6 * 6 = 36 for the nine-grid
    // frames below.
    return picture(w, h, std::vector<std::uint32_t>(std::size_t(w * h), argb));
}

// The fill covers the whole canvas; the default 0 leaves every pixel fully transparent, so an
// untouched pixel reads back as 0.
Canvas canvasOf(int w, int h, std::uint32_t fill = 0) {
    Canvas canvas = *Canvas::create(w, h);
    canvas.fill(canvas.bounds(), fill);
    return canvas;
}

// Reads one pixel as 0xAARRGGBB, matching the constants above.
std::uint32_t at(const Canvas& c, int x, int y) {
    return c.pixels().argb(x, y);
}

// In every `Draw` call here, -1 draws the whole picture rather than a piece, and the last argument
// 0 selects the unblended path; 1 means the draw succeeded.
TEST(Compositing, MixesByTheRenderersIntegerRule) {
    struct Case {
        const char* what;
        std::uint32_t canvas, source, expected;
    };
    // Red channel of "half over opaque": (0 * 127 + 255 * 128) >> 8 = 32640 >> 8 = 127 = 0x7F,
    // while the destination alpha stays 0xFF.
    const Case cases[] = {
        // alpha 128 over alpha 0: alpha 127, colour (old * 127 + new * 128) >> 8
        {"half over transparent", 0x00102030, 0x80F0E0D0, 0x7F7F7F7F},
        {"opaque copies", 0x80102030, 0xFFF0E0D0, 0xFFF0E0D0},
        {"transparent leaves", 0x80102030, 0x00F0E0D0, 0x80102030},
        {"half over opaque", 0xFF000000, 0x80FF0000, 0xFF7F0000},
    };
    for (const Case& c : cases) {
        Canvas canvas = canvasOf(1, 1, c.canvas);
        ASSERT_EQ(solid(1, 1, c.source)->Draw(canvas, {0, 0, 1, 1}, -1, 0), 1);
        EXPECT_EQ(at(canvas, 0, 0), c.expected) << c.what;
    }
    // A picture without alpha is copied opaque whatever its alpha bytes hold.
    Canvas canvas = canvasOf(1, 1, 0x00000000);
    // The source alpha byte is 0, yet the result carries alpha 0xFF and the colour bytes
    // unchanged.
    picture(1, 1, {0x00123456}, false)->Draw(canvas, {0, 0, 1, 1}, -1, 0);
    EXPECT_EQ(at(canvas, 0, 0), 0xFF123456u);
}

TEST(Compositing, StretchesByNearestNeighbour) {
    // The 2x2 picture is red and green on top, blue and white below.
    auto image = picture(2, 2, {kOpaqueRed, kOpaqueGreen, kOpaqueBlue, 0xFFFFFFFF});
    Canvas canvas = canvasOf(4, 4);
    image->Draw(canvas, {0, 0, 4, 4}, -1, 0);
    // Doubling in each direction maps every source pixel to a 2x2 block.
    const std::uint32_t expected[4][4] = {{kOpaqueRed, kOpaqueRed, kOpaqueGreen, kOpaqueGreen},
                                          {kOpaqueRed, kOpaqueRed, kOpaqueGreen, kOpaqueGreen},
                                          {kOpaqueBlue, kOpaqueBlue, 0xFFFFFFFF, 0xFFFFFFFF},
                                          {kOpaqueBlue, kOpaqueBlue, 0xFFFFFFFF, 0xFFFFFFFF}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(canvas, x, y), expected[y][x]) << x << "," << y;
        }
    }
    // Shrinking picks rows counted from the bottom line.
    Canvas small = canvasOf(1, 1);
    // Blue is the bottom-left source pixel, so the single target pixel samples the last row, not
    // the first.
    image->Draw(small, {0, 0, 1, 1}, -1, 0);
    EXPECT_EQ(at(small, 0, 0), kOpaqueBlue);
}

TEST(Compositing, StaysInsideClipAndCanvas) {
    auto image = solid(4, 4, kOpaqueRed);
    Canvas canvas = canvasOf(4, 4);
    // Pixel (1,1) is drawn while (3,3) is not, so the clip's right and bottom edges are exclusive.
    canvas.setClip({1, 1, 3, 3});
    // The target rect overhangs the canvas on every side, so drawing must be cut to the canvas as
    // well as to the clip.
    image->Draw(canvas, {-2, -2, 6, 6}, -1, 0);
    EXPECT_EQ(at(canvas, 1, 1), kOpaqueRed);
    EXPECT_EQ(at(canvas, 0, 0), 0u);
    EXPECT_EQ(at(canvas, 3, 3), 0u);

    // A screen surface takes only the blended draw.
    Canvas screen = *Canvas::create(2, 2, Canvas::Kind::Screen);
    // On a screen surface, mode 0 returns 0 and mode 1 returns 1.
    EXPECT_EQ(image->Draw(screen, {0, 0, 2, 2}, -1, 0), 0);
    EXPECT_EQ(image->Draw(screen, {0, 0, 2, 2}, -1, 1), 1);
    EXPECT_EQ(at(screen, 1, 1), kOpaqueRed);
    // A picture that has loaded nothing draws nothing and reports 0.
    EXPECT_EQ(RUZizodGdi().Draw(canvas, {0, 0, 2, 2}, -1, 0), 0);
}

TEST(Splits, StripStatesAndNineGridPieces) {
    auto strip = picture(4, 1, {kOpaqueRed, kOpaqueGreen, kOpaqueBlue, 0xFF000000});
    // Asking for one piece is refused: no pieces are made.
    EXPECT_EQ(strip->SplitHorizontal(1), 0);
    EXPECT_EQ(strip->SubImageCount(), 0);
    Canvas canvas = canvasOf(1, 1);
    // With no pieces, drawing piece 2 fails and leaves the canvas untouched.
    EXPECT_EQ(strip->Draw(canvas, {0, 0, 1, 1}, 2, 0), 0);
    EXPECT_EQ(at(canvas, 0, 0), 0u);

    // Four pieces of a 4-pixel strip are 1 pixel wide each, so piece 2 is the blue pixel.
    ASSERT_EQ(strip->SplitHorizontal(4), 1);
    ASSERT_EQ(strip->SubImageCount(), 4);
    strip->Draw(canvas, {0, 0, 1, 1}, 2, 0);
    EXPECT_EQ(at(canvas, 0, 0), kOpaqueBlue);

    // Nine-grid draws need exactly nine pieces.
    auto frame = solid(6, 6, kOpaqueRed);
    Canvas target = canvasOf(12, 12);
    // Before `SplitNineGrid` has run, the nine-grid draw returns 0.
    EXPECT_EQ(frame->DrawNineGridStretched(target, {0, 0, 12, 12}, {2, 2, 2, 2}, 0), 0);
    // Margins of 2 on a 6x6 picture leave 6 - 2 - 2 = 2 for the middle band, so all nine pieces
    // are 2x2.
    ASSERT_EQ(frame->SplitNineGrid({2, 2, 2, 2}), 1);
    EXPECT_EQ(frame->SubImageCount(), 9);
    EXPECT_EQ(frame->GetSubImage(8)->GetWidth(), 2);
    // A piece reports its own rect from 0,0, not its place within the frame.
    EXPECT_EQ(frame->GetSubImage(1)->GetRect(), (Rect{0, 0, 2, 2}));
}

TEST(Splits, NineGridCentreColour) {
    // Corners red, edges green, centre blue.
    std::vector<std::uint32_t> px(9);
    for (int i = 0; i < 9; ++i) {
        // Row-major and top-down: i = 4 is the centre, at x = 1, y = 1.
        int x = i % 3, y = i / 3;
        px[std::size_t(i)] = (x == 1 && y == 1)   ? kOpaqueBlue
                             : (x == 1 || y == 1) ? kOpaqueGreen
                                                  : kOpaqueRed;
    }
    struct Case {
        std::uint32_t centreColour;
        std::uint32_t expectedCentre;
    };
    // Centre colour 0 keeps the centre piece (blue); opaque white fills the centre with white; the
    // zero-alpha colour leaves the canvas background 0x40404040 showing.
    const Case cases[] = {{0, kOpaqueBlue}, {0xFFFFFFFF, 0xFFFFFFFF}, {0x00FFFFFF, 0x40404040}};
    for (const Case& c : cases) {
        // Splitting changes the picture, so each case starts from a fresh one.
        auto image = picture(3, 3, px);
        image->SplitNineGrid({1, 1, 1, 1});
        // With 1-pixel margins on a 9x9 target, the corners stay 1x1, the edges stretch to 7
        // pixels and the centre becomes 7x7.
        Canvas canvas = canvasOf(9, 9, 0x40404040);
        ASSERT_EQ(image->DrawNineGridStretched(canvas, {0, 0, 9, 9}, {1, 1, 1, 1}, c.centreColour),
                  1);
        EXPECT_EQ(at(canvas, 4, 4), c.expectedCentre) << std::hex << c.centreColour;
        EXPECT_EQ(at(canvas, 0, 0), kOpaqueRed);
        EXPECT_EQ(at(canvas, 8, 8), kOpaqueRed);
        EXPECT_EQ(at(canvas, 4, 0), kOpaqueGreen);
        EXPECT_EQ(at(canvas, 0, 4), kOpaqueGreen);
    }
}

TEST(Tiling, CopiesTheFirstTileAndCropsSmallRects) {
    // Tiles repeat every 2 pixels: even columns get red and odd columns the transparent half.
    auto tile = picture(2, 1, {kOpaqueRed, 0x00000000});  // right half transparent
    Canvas canvas = canvasOf(5, 2, 0xFF0000FF);
    ASSERT_EQ(tile->DrawTiled(canvas, {0, 0, 5, 2}, -1), 1);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Odd columns keep the blue background, so the transparent half is blended, not
            // copied; column 4 takes the left half of a cropped fifth tile.
            EXPECT_EQ(at(canvas, x, y), x % 2 == 0 ? kOpaqueRed : kOpaqueBlue) << x << "," << y;
        }
    }
    // A rect smaller than one tile shows the tile's top-left part only.
    auto big = picture(2, 2, {kOpaqueRed, kOpaqueGreen, kOpaqueBlue, kOpaqueRed});
    Canvas small = canvasOf(3, 3);
    // Only (0,0) changes: the 1x1 rect shows the tile's red top-left pixel.
    big->DrawTiled(small, {0, 0, 1, 1}, -1);
    EXPECT_EQ(at(small, 0, 0), kOpaqueRed);
    EXPECT_EQ(at(small, 1, 0), 0u);
    EXPECT_EQ(at(small, 0, 1), 0u);
    // A tiled nine-grid tiles its edges and centre.
    auto frame = solid(3, 3, kOpaqueGreen);
    frame->SplitNineGrid({1, 1, 1, 1});
    Canvas wide = canvasOf(10, 3);
    // With 1-pixel margins on a 10x3 target, the middle row is the left and right edges plus the
    // centre, and it must be green in all ten columns.
    EXPECT_EQ(frame->DrawNineGridTiled(wide, {0, 0, 10, 3}, {1, 1, 1, 1}, 0), 1);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(at(wide, x, 1), kOpaqueGreen) << x;
    }
}

TEST(Scaling, ResamplesOnlyForRealFactors) {
    auto image = picture(2, 1, {kOpaqueRed, 0x80123456});
    // A factor of exactly 1 returns 0 and does nothing.
    EXPECT_EQ(image->Scale(1.0), 0);
    // A factor this close to 1 also leaves the width and both pixels, half alpha included,
    // unchanged.
    image->Scale(1.0000000001);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->Image().pixels().argb(0, 0), kOpaqueRed);
    EXPECT_EQ(image->Image().pixels().argb(1, 0), 0x80123456u);

    image = solid(10, 6, kOpaqueRed);
    // Two pieces of a 10-pixel-wide picture are 5 pixels wide each.
    image->SplitHorizontal(2);
    // 10 * 1.5 = 15 and 6 * 1.5 = 9; the pieces are rescaled with the picture.
    EXPECT_EQ(image->Scale(1.5), 1);
    EXPECT_EQ(image->GetWidth(), 15);
    EXPECT_EQ(image->GetHeight(), 9);
    EXPECT_EQ(image->GetSubImage(0)->GetWidth(), 7);   // 5 * 1.5 truncated
    EXPECT_EQ(image->GetRect(), (Rect{0, 0, 10, 6}));  // bounds as loaded
    // A picture with nothing loaded cannot be scaled.
    EXPECT_EQ(RUZizodGdi().Scale(2.0), 0);
}

TEST(Recolouring, SilhouetteAndHalfAlpha) {
    // The first pixel is opaque and the second has alpha 0x80.
    auto image = picture(2, 1, {0xFF123456, 0x80ABCDEF});
    // Colours for `Colorize` are read from the low three bytes as red, green, blue; the alpha of
    // each pixel stays its own.
    image->Colorize(0xFF0000FF, false);  // COLORREF red
    EXPECT_EQ(image->Image().pixels().argb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->Image().pixels().argb(1, 0), 0x80FF0000u);
    // With halving, 0xFF becomes 0x7F and 0x80 becomes 0x40.
    image->Colorize(0x00FF0000, true);  // blue, alpha halved
    EXPECT_EQ(image->Image().pixels().argb(0, 0), 0x7F0000FFu);
    EXPECT_EQ(image->Image().pixels().argb(1, 0), 0x400000FFu);
    image->Colorize(0, true);  // colour 0 does nothing
    EXPECT_EQ(image->Image().pixels().argb(1, 0), 0x400000FFu);

    Canvas canvas = canvasOf(2, 1);
    auto original = solid(2, 1, kOpaqueRed);
    // Read the same way, 0xFF00FF00 is green; the drawn result is opaque green over the
    // transparent canvas.
    original->DrawTinted(canvas, {0, 0, 2, 1}, 0xFF00FF00);
    EXPECT_EQ(at(canvas, 0, 0), kOpaqueGreen);
    EXPECT_EQ(original->Image().pixels().argb(0, 0), kOpaqueRed);  // the tint works on a clone
}

TEST(Strips, MakeStripResamplesIntoCells) {
    auto normal = solid(2, 2, kOpaqueRed);
    auto hover = solid(4, 4, kOpaqueGreen);
    // The middle state is absent.
    const RUZizodGdi* images[] = {normal.get(), nullptr, hover.get()};
    // Cells take the first image's 2x2 size, so three states make a 6x2 strip and the 4x4 hover
    // picture is shrunk to fit.
    std::unique_ptr<RUZizodGdi> strip = MakeStrip(images);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetWidth(), 6);
    EXPECT_EQ(strip->GetHeight(), 2);
    const Bitmap& px = strip->Image().pixels();
    EXPECT_EQ(px.argb(1, 1), kOpaqueRed);
    EXPECT_EQ(px.argb(2, 0), 0u);  // absent state: empty cell
    EXPECT_EQ(px.argb(5, 1), kOpaqueGreen);
    // A missing first state gives no strip at all, even though a later state exists.
    const RUZizodGdi* none[] = {nullptr, normal.get()};
    EXPECT_EQ(MakeStrip(none), nullptr);
}

TEST(AlphaDrawing, MergesByTheColoursAlpha) {
    struct Case {
        std::uint32_t colour;    // 0xAABBGGRR
        std::uint32_t expected;  // 0xAARRGGBB on a canvas of 0x80000000
    };
    const Case cases[] = {
        {0xFF0000FF, 0xFFFF0000},  // opaque red
        {0x800000FF, 0xBF7F0000},  // half: colour (255 * 128) >> 8, alpha 128 + (127 * 128 >> 8)
        {0x000000FF, 0x80000000},  // alpha 0: the drawing disappears
    };
    for (const Case& c : cases) {
        Canvas canvas = canvasOf(4, 4, 0x80000000);
        // The rect covers pixels 1 and 2 in each direction, so (0,0) and (3,3) must keep the
        // background.
        ASSERT_EQ(FillRectAlpha(canvas, {1, 1, 3, 3}, c.colour), 1);
        EXPECT_EQ(at(canvas, 1, 1), c.expected) << std::hex << c.colour;
        EXPECT_EQ(at(canvas, 0, 0), 0x80000000u);
        EXPECT_EQ(at(canvas, 3, 3), 0x80000000u);
    }
    Canvas canvas = canvasOf(4, 4);
    // A rect wholly outside the 4x4 canvas draws nothing and returns 0.
    EXPECT_EQ(FillRectAlpha(canvas, {5, 5, 9, 9}, 0xFF0000FF), 0);
}

TEST(AlphaDrawing, TriangleAndRoundFrame) {
    Canvas canvas = canvasOf(10, 10);
    const Point points[3] = {{2, 1}, {2, 7}, {6, 4}};  // an arrow pointing right
    // The points are given as x, y; the triangle is clipped to the whole 10x10 canvas.
    ASSERT_EQ(FillTriangleAlpha(canvas, {0, 0, 10, 10}, points, 0xFF00FF00), 1);
    EXPECT_EQ(at(canvas, 3, 4), kOpaqueGreen);
    EXPECT_EQ(at(canvas, 6, 4), kOpaqueGreen);  // the outline reaches the tip
    // Pixel (7,4) lies one step past the tip; (6,1) lies beside the upright edge.
    EXPECT_EQ(at(canvas, 7, 4), 0u);
    EXPECT_EQ(at(canvas, 6, 1), 0u);

    Canvas frame = canvasOf(10, 8);
    // In 0xAABBGGRR, 0xFFFF0000 is opaque blue, hence `kOpaqueBlue` below.
    ASSERT_EQ(DrawRoundFrameAlpha(frame, {0, 0, 10, 8}, 0xFFFF0000), 1);
    EXPECT_EQ(at(frame, 5, 0), kOpaqueBlue);
    EXPECT_EQ(at(frame, 9, 4), kOpaqueBlue);
    EXPECT_EQ(at(frame, 0, 0), 0u);  // rounded corner
    EXPECT_EQ(at(frame, 1, 1), kOpaqueBlue);
    EXPECT_EQ(at(frame, 5, 4), 0u);  // no fill
}

}  // namespace
}  // namespace tandel

namespace tandel {
namespace {

// The row loops (vectorised where possible) must give exactly the per-pixel rule.
TEST(Compositing, RowLoopsMatchThePixelRule) {
    // A fixed seed makes every run produce the same bytes.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    constexpr int kCount = 4099;  // not a multiple of the vector width
    std::vector<std::uint8_t> src(4 * kCount), dst(4 * kCount);
    for (int i = 0; i < 4 * kCount; ++i) {
        // Only the top byte of each step is kept, since it is the most varied byte.
        src[std::size_t(i)] = std::uint8_t(next() >> 24);
        dst[std::size_t(i)] = std::uint8_t(next() >> 24);
    }
    // Runs of fully opaque and fully clear pixels take the shortcuts.
    for (int i = 0; i < 64; ++i) {
        // Pixels 0 to 31 become fully opaque and 32 to 63 fully clear.
        src[std::size_t(4 * i + 3)] = i < 32 ? 255 : 0;
    }
    std::vector<std::uint8_t> expected = dst;
    for (int i = 0; i < kCount; ++i) {
        // The reference result blends one pixel at a time by its own alpha.
        blendPixel(&expected[std::size_t(4 * i)], &src[std::size_t(4 * i)],
                   src[std::size_t(4 * i + 3)]);
    }
    std::vector<std::uint8_t> blended = dst;
    blendRow(blended.data(), src.data(), kCount);
    // The fast row must match the reference byte for byte.
    EXPECT_EQ(blended, expected);

    // Text coverage in one colour, with runs of no ink between strokes and a run of full ink.
    const std::uint32_t bgr = 0x00C0A080;
    std::vector<std::uint8_t> coverage(kCount);
    std::vector<std::uint8_t> inked = dst;
    for (int i = 0; i < kCount; ++i) {
        // In each group of 40 pixels, 20 get no ink, 4 get full ink and 16 get random coverage.
        const std::uint32_t a = i % 40 < 20 ? 0 : i % 40 < 24 ? 255 : next() >> 24;
        coverage[std::size_t(i)] = std::uint8_t(a);
        // On a little-endian host this word's bytes are 0x80, 0xA0, 0xC0, then the coverage, which
        // is the BGRA pixel `blendPixel` expects.
        const std::uint32_t pixel = a << 24 | bgr;
        blendPixel(&inked[std::size_t(4 * i)], reinterpret_cast<const std::uint8_t*>(&pixel), a);
    }
    std::vector<std::uint8_t> drawn = dst;
    blendCoverageRow(drawn.data(), coverage.data(), bgr, kCount);
    EXPECT_EQ(drawn, inked);

    std::vector<std::uint8_t> copied = dst;
    copyRowOpaque(copied.data(), src.data(), kCount);
    for (int i = 0; i < kCount; ++i) {
        // Colour bytes are copied as they are, and the alpha byte is forced to 255 whatever the
        // source holds.
        EXPECT_EQ(std::memcmp(&copied[std::size_t(4 * i)], &src[std::size_t(4 * i)], 3), 0);
        EXPECT_EQ(copied[std::size_t(4 * i + 3)], 255);
    }
}

TEST(Compositing, PremultipliedRowsGoOverOpaquePixels) {
    std::uint32_t seed = 777;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return std::uint8_t(seed >> 24);
    };
    constexpr int kCount = 1031;
    std::vector<std::uint8_t> src(4 * kCount), dst(4 * kCount);
    for (int i = 0; i < kCount; ++i) {
        // Pixels 0 to 15 are empty, 16 to 31 are opaque, and the rest have random alpha.
        const std::uint8_t a = i < 16 ? 0 : i < 32 ? 255 : next();  // empty and opaque runs
        for (int c = 0; c < 3; ++c) {
            // Scaling by a / 255 keeps each premultiplied colour at or below its alpha.
            src[std::size_t(4 * i + c)] = i < 16 ? 0 : std::uint8_t(next() * a / 255);
            dst[std::size_t(4 * i + c)] = next();
        }
        src[std::size_t(4 * i + 3)] = a;
        // Every destination pixel is opaque, and the reference below never changes the alpha byte,
        // so it must stay 255.
        dst[std::size_t(4 * i + 3)] = 255;
    }
    src[4 * 40 + 3] = 0;  // no coverage but a colour: it adds
    // Pixel 40 has alpha 0 but colour byte 9: the destination stays unscaled and 9 is added on
    // top.
    src[4 * 40] = 9;
    std::vector<std::uint8_t> expected = dst;
    for (int i = 0; i < kCount; ++i) {
        const unsigned a = src[std::size_t(4 * i + 3)];
        for (int c = 0; c < 3; ++c) {
            // For example, destination 200 under alpha 128 gives 200 * 127 = 25400.
            const unsigned under = expected[std::size_t(4 * i + c)] * (255 - a);
            expected[std::size_t(4 * i + c)] =
                std::uint8_t(std::min(255u, src[std::size_t(4 * i + c)] + (2 * under + 255) / 510));
        }
    }
    std::vector<std::uint8_t> blended = dst;
    blendPremultipliedRow(blended.data(), src.data(), kCount);
    EXPECT_EQ(blended, expected);
}

}  // namespace
}  // namespace tandel
