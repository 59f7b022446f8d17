// Check pictures written fast: any PNG reader gets back the pixels of the part written.
#include "FastPngWriter.h"

#include <gtest/gtest.h>

#include <random>

#include "Codecs.h"

namespace tandel {
namespace {

// Gradients with noise on every fourth row: rows that compress and rows that do not.
Bitmap patternedBitmap(int width, int height) {
    // create is dereferenced directly; every size used here is positive.
    Bitmap bitmap = *Bitmap::create(width, height);
    std::mt19937 random(3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only rows where y % 4 == 3 get noise. The generator's fixed seed gives the same
            // bitmap on every run.
            const std::uint32_t noise = y % 4 == 3 ? std::uint32_t(random()) : 0;
            // Products above 255 spill into the next byte up or past bit 31. The pattern only has
            // to vary, and alpha varies with it, so the alpha cases hold pixels that are not
            // opaque.
            const std::uint32_t argb = std::uint32_t(x * 7 + y) << 24 |
                                       std::uint32_t(x * 36) << 16 | std::uint32_t(y * 60) << 8 |
                                       std::uint32_t(x * y);
            bitmap.setArgb(x, y, argb ^ noise);
        }
    }
    return bitmap;
}

TEST(FastPngWriter, ReadersGetThePixelsOfThePartWritten) {
    struct Case {
        const char* what;
        int bitmapWidth, bitmapHeight;
        int width, height;
        bool withAlpha;
    };
    // The first four cases cover whole, partial and single-pixel parts. The two large bitmaps are
    // big enough that the case names expect the compressed rows to be written in several pieces.
    const Case cases[] = {
        {"opaque, the whole bitmap", 7, 5, 7, 5, false},
        {"with alpha", 7, 5, 7, 5, true},
        {"the top-left part", 7, 5, 4, 3, false},
        {"one row of one pixel", 7, 5, 1, 1, true},
        {"several pieces of compressed rows", 1000, 600, 1000, 600, true},
        {"several pieces, opaque part of a larger bitmap", 1200, 700, 1100, 690, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap bitmap = patternedBitmap(c.bitmapWidth, c.bitmapHeight);
        const std::optional<std::vector<std::uint8_t>> file =
            writeFastPng(bitmap, c.width, c.height, c.withAlpha);
        ASSERT_TRUE(file.has_value());
        // In a PNG, the 8-byte signature and the IHDR length, type, width and height come first,
        // so bit depth sits at byte 24 and interlacing at 28. At least 29 bytes are needed to read
        // them.
        ASSERT_GT(file->size(), 29u);
        EXPECT_EQ((*file)[24], 8);                         // bit depth
        // Colour type 6 is RGBA and 2 is RGB.
        EXPECT_EQ((*file)[25], c.withAlpha ? 6 : 2);       // colour type
        EXPECT_EQ((*file)[28], 0);                         // not interlaced
        DecodedImage image;
        std::string why;
        ASSERT_TRUE(decodePng(*file, image, &why)) << why;
        ASSERT_EQ(image.still.width(), c.width);
        ASSERT_EQ(image.still.height(), c.height);
        EXPECT_EQ(image.still.hasAlpha(), c.withAlpha);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t source = bitmap.argb(x, y);
                // Without alpha, a reader gives back alpha 255 whatever alpha byte the source
                // pixel held.
                const std::uint32_t expected = c.withAlpha ? source : source | 0xFF000000u;
                // Mismatches are counted instead of asserted one by one, so a broken large case
                // reports once.
                wrong += image.still.argb(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(FastPngWriter, APartThatIsEmptyOrOutsideIsRefused) {
    struct Case {
        const char* what;
        int width, height;
    };
    // Each part has a side of zero or below, or is larger than the 7 x 5 bitmap by one column or
    // one row.
    const Case cases[] = {
        {"no columns", 0, 5}, {"no rows", 7, 0},      {"negative", -1, 5},
        {"too wide", 8, 5},   {"too high", 7, 6},
    };
    const Bitmap bitmap = patternedBitmap(7, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(writeFastPng(bitmap, c.width, c.height, false).has_value());
    }
    // A default bitmap has no pixels, so even a 1 x 1 part is refused.
    EXPECT_FALSE(writeFastPng(Bitmap{}, 1, 1, false).has_value());
}

}  // namespace
}  // namespace tandel
