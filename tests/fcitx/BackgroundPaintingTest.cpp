// Backgrounds as Fcitx 5's Theme::paint paints them (src/ui/classic/theme.cpp): the nine-grid
// of a picture, the picture Fcitx makes of a background's colours, and the overlay.
#include "BackgroundPainting.h"

#include <gtest/gtest.h>

#include <vector>

#include "GeometryPrinting.h"

namespace tandel::fcitx {
namespace {

// Opaque colours as Cairo keeps them (0xAARRGGBB, premultiplied).
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                        kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kGrey = 0xFF808080,
                        kYellow = 0xFFFFFF00, kCyan = 0xFF00FFFF, kMagenta = 0xFFFF00FF;

// A picture of rows of pixels.
SurfacePtr pictureOf(const std::vector<std::vector<std::uint32_t>>& rows) {
    const int width = int(rows.front().size());
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, int(rows.size())));
    cairo_surface_flush(surface.get());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(
            cairo_image_surface_get_data(surface.get()) +
            y * std::size_t(cairo_image_surface_get_stride(surface.get())));
        std::copy(rows[y].begin(), rows[y].end(), row);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::uint32_t pixel(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    return reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface) +
        std::size_t(y) * std::size_t(cairo_image_surface_get_stride(surface)))[x];
}

// The background painted with Fcitx's operator for it onto a transparent surface of size.
SurfacePtr painted(const BackgroundPicture& picture, const BackgroundConfig& config, Size size) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy));
    CairoPtr cr(cairo_create(surface.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    paintBackground(cr.get(), picture, config, size, 1.0, 1.0, FcitxVersion::V5_0);
    return surface;
}

BackgroundConfig withMargin(Edges margin) {
    BackgroundConfig config;
    config.margin = margin;
    return config;
}

TEST(BackgroundPaintingTest, CornersKeepTheirSizeEdgesStretchSmoothlyTheMiddleByNearestPixel) {
    BackgroundPicture picture;
    picture.image = pictureOf({
        {kWhite, kRed, kBlue, kBlack},
        {kGrey, kGreen, kYellow, kGrey},
        {kGrey, kGreen, kYellow, kGrey},
        {kCyan, kRed, kBlue, kMagenta},
    });
    const SurfacePtr out = painted(picture, withMargin({1, 1, 1, 1}), {10, 6});
    EXPECT_EQ(pixel(out.get(), 0, 0), kWhite);
    EXPECT_EQ(pixel(out.get(), 9, 0), kBlack);
    EXPECT_EQ(pixel(out.get(), 0, 5), kCyan);
    EXPECT_EQ(pixel(out.get(), 9, 5), kMagenta);
    // The middle's two columns, four times as wide, meet without a blend.
    for (int y = 1; y <= 4; ++y) {
        for (int x = 1; x <= 4; ++x) {
            EXPECT_EQ(pixel(out.get(), x, y), kGreen) << x << ", " << y;
            EXPECT_EQ(pixel(out.get(), x + 4, y), kYellow) << x + 4 << ", " << y;
        }
    }
    // The top edge's red and blue blend where they meet.
    const std::uint32_t meeting = pixel(out.get(), 4, 0);
    EXPECT_NE(meeting, kRed);
    EXPECT_NE(meeting, kBlue);
    EXPECT_GT(meeting & 0xFF, 0u);
    EXPECT_GT(meeting >> 16 & 0xFF, 0u);
}

TEST(BackgroundPaintingTest, WithoutMarginsThePictureIsAllMiddle) {
    BackgroundPicture picture;
    picture.image = pictureOf({{kRed, kGreen}, {kBlue, kWhite}});
    const SurfacePtr out = painted(picture, withMargin({}), {4, 4});
    EXPECT_EQ(pixel(out.get(), 1, 1), kRed);
    EXPECT_EQ(pixel(out.get(), 2, 1), kGreen);
    EXPECT_EQ(pixel(out.get(), 1, 2), kBlue);
    EXPECT_EQ(pixel(out.get(), 2, 2), kWhite);
}

TEST(BackgroundPaintingTest, MarginsThatFillThePictureLeaveAMiddlePixelAndPushTheFarBandsOut) {
    // Fcitx counts the middle a pixel even where the margins leave none, so the right and bottom
    // bands start a pixel past the picture and paint nothing.
    BackgroundPicture picture;
    picture.image = pictureOf({{kRed, kGreen}, {kBlue, kWhite}});
    const SurfacePtr out = painted(picture, withMargin({1, 1, 1, 1}), {4, 4});
    EXPECT_EQ(pixel(out.get(), 0, 0), kRed);
    EXPECT_EQ(pixel(out.get(), 3, 0), 0u);
    EXPECT_EQ(pixel(out.get(), 0, 3), 0u);
    EXPECT_EQ(pixel(out.get(), 3, 3), 0u);
    EXPECT_EQ(pixel(out.get(), 1, 1), kWhite);
    EXPECT_EQ(pixel(out.get(), 2, 2), kWhite);
}

TEST(BackgroundPaintingTest, AColourBackgroundIsItsColourFramedByTheBorder) {
    BackgroundConfig config = withMargin({2, 3, 4, 5});
    config.colour = {0, 0, 255, 255};
    config.borderColour = {255, 0, 0, 255};
    config.borderWidth = 10;  // no wider than the narrowest margin: 2
    const SurfacePtr picture = colourPicture(config);
    // 20 pixels across between the margins, since they add up to less.
    ASSERT_EQ(cairo_image_surface_get_width(picture.get()), 2 + 4 + 20);
    ASSERT_EQ(cairo_image_surface_get_height(picture.get()), 3 + 5 + 20);
    const struct {
        int x, y;
        std::uint32_t expected;
    } cases[] = {
        {0, 0, kRed},    {1, 14, kRed},  {2, 2, kBlue},   {24, 10, kRed},
        {23, 10, kBlue}, {10, 26, kRed}, {10, 25, kBlue}, {25, 27, kRed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixel(picture.get(), c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
    config.borderWidth = 0;
    EXPECT_EQ(pixel(colourPicture(config).get(), 0, 0), kBlue);
    // Margins wider than the middle's minimum make it as wide as they are.
    config.margin = {15, 0, 15, 0};
    EXPECT_EQ(cairo_image_surface_get_width(colourPicture(config).get()), 60);
}

TEST(BackgroundPaintingTest, OverlayGoesByGravityAndOffsets) {
    // A 101 x 51 background, a 10 x 6 overlay, offsets 3 and 2: offsets count from the edge the
    // overlay is put against, and halves are cut towards zero.
    const Point expected[] = {{3, 2},   {48, 2}, {88, 2},  {3, 24}, {48, 24},
                              {88, 24}, {3, 43}, {48, 43}, {88, 43}};
    for (int gravity = 0; gravity < 9; ++gravity) {
        BackgroundConfig config;
        config.gravity = gravity;
        config.overlayOffsetX = 3;
        config.overlayOffsetY = 2;
        EXPECT_EQ(overlayPosition(config, {101, 51}, {10, 6}), expected[gravity]) << gravity;
    }
    BackgroundConfig centre;
    centre.gravity = 4;
    EXPECT_EQ(overlayPosition(centre, {10, 10}, {21, 21}), (Point{-5, -5}));
}

TEST(BackgroundPaintingTest, OverlayIsClippedAndLeftOutWhereItDoesNotFit) {
    BackgroundConfig config;
    config.colour = {0, 0, 0, 0};
    config.overlayOffsetX = -5;
    config.overlayOffsetY = -5;
    config.overlayClipMargin = {2, 2, 2, 2};
    BackgroundPicture picture;
    picture.image = colourPicture(config);
    picture.overlay = pictureOf(
        std::vector<std::vector<std::uint32_t>>(10, std::vector<std::uint32_t>(10, kRed)));
    SurfacePtr out = painted(picture, config, {20, 20});
    EXPECT_EQ(pixel(out.get(), 1, 1), 0u);  // in the clip margin
    EXPECT_EQ(pixel(out.get(), 2, 2), kRed);
    EXPECT_EQ(pixel(out.get(), 4, 4), kRed);
    EXPECT_EQ(pixel(out.get(), 5, 5), 0u);  // past the overlay
    config.hideOverlayIfOversize = true;
    out = painted(picture, config, {20, 20});
    EXPECT_EQ(pixel(out.get(), 3, 3), 0u);
    // Fitting inside the clip, it shows.
    config.overlayOffsetX = config.overlayOffsetY = 2;
    out = painted(picture, config, {20, 20});
    EXPECT_EQ(pixel(out.get(), 3, 3), kRed);
    // Wholly outside, it shows nowhere.
    config.hideOverlayIfOversize = false;
    config.overlayOffsetX = 30;
    out = painted(picture, config, {20, 20});
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(pixel(out.get(), x, 3), 0u) << x;
    }
}

TEST(BackgroundPaintingTest, UnderAScale51ScalesTheBackgroundItPaintedUnscaled) {
    // Two columns without margins: 5.0 stretches them by the nearest pixel straight to the
    // screen's pixels, 5.1 paints them at the window's own size and scales that smoothly.
    BackgroundPicture picture;
    picture.image = pictureOf({{kRed, kBlue}});
    const Size size = {30, 4};
    auto atScale2 = [&](FcitxVersion version) {
        SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 8));
        CairoPtr cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), 2, 2);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        paintBackground(cr.get(), picture, withMargin({}), size, 1.0, 2.0, version);
        return surface;
    };
    const SurfacePtr v50 = atScale2(FcitxVersion::V5_0);
    const SurfacePtr v51 = atScale2(FcitxVersion::V5_1);
    EXPECT_EQ(pixel(v50.get(), 29, 4), kRed);
    EXPECT_EQ(pixel(v50.get(), 30, 4), kBlue);
    EXPECT_NE(pixel(v51.get(), 29, 4), kRed);
    EXPECT_NE(pixel(v51.get(), 29, 4), kBlue);
    EXPECT_EQ(pixel(v51.get(), 10, 4), kRed);
}

}  // namespace
}  // namespace tandel::fcitx
