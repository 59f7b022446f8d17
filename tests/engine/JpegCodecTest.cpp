/*
 * Tests the JPEG decoder and encoder against files that libjpeg writes here directly, so each case
 * sets progression, stored colour space and the Adobe marker itself. jpegBytes turns a JpegRecipe
 * into file bytes, gradient supplies a smooth source Bitmap, and progressive pushes that Bitmap's
 * bytes through the same path. meanError and allOpaque then judge what decodeImage or decodeJpeg
 * produced. Refused decodes are checked through the why string, which most tests expect to start
 * with "JPEG: ".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "Codecs.h"
#include "Corpus.h"
#include "Pictures.h"
#include "TestFiles.h"

namespace tandel {
namespace {

// What libjpeg is asked to write: width x height pixels of `components` bytes each in the
// colour space `input`, stored as `stored`.
struct JpegRecipe {
    int width = 0;
    int height = 0;
    // The defaults match a Bitmap's own bytes as progressive passes them: four bytes per pixel in
    // B, G, R, A order, which is what JCS_EXT_BGRA reads.
    int components = 4;
    J_COLOR_SPACE input = JCS_EXT_BGRA;
    J_COLOR_SPACE stored = JCS_YCbCr;
    bool progressive = false;
    bool adobeMarker = true;  // libjpeg writes one for CMYK and YCCK unless told not to
    // Rows of width * components bytes, top row first, with no padding; jpegBytes reads height
    // such rows, so this must hold at least width * height * components bytes.
    std::vector<std::uint8_t> samples;
};

// The recipes are valid, so libjpeg's own error handling (which ends the process) will do.
std::vector<std::uint8_t> jpegBytes(const JpegRecipe& r) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer with malloc and grows it as it writes; buffer and size
    // are valid only after jpeg_finish_compress, hence the copy and free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(r.width);
    info.image_height = JDIMENSION(r.height);
    info.input_components = r.components;
    info.in_color_space = r.input;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, r.stored);
    // jpeg_set_defaults and jpeg_set_colorspace choose the marker from the stored space, so the
    // recipe can only switch it off, never force it on.
    info.write_Adobe_marker = info.write_Adobe_marker && r.adobeMarker;
    // TRUE limits the quantisation tables to baseline 8-bit values.
    jpeg_set_quality(&info, 95, TRUE);
    if (r.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    // Pixel count is widened before multiplying so the row offset is computed in size_t.
    const std::size_t stride = std::size_t(r.width) * std::size_t(r.components);
    while (info.next_scanline < info.image_height) {
        // next_scanline counts rows already written, so each pass starts one stride further on;
        // the const_cast only satisfies libjpeg's non-const row type, since compression reads the
        // rows.
        JSAMPROW row = const_cast<JSAMPROW>(r.samples.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// A smooth picture that JPEG keeps well; its size is not a multiple of the 16-pixel blocks.
Bitmap gradient(int width = 61, int height = 47) {
    Bitmap bitmap = *Bitmap::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.setArgb(x, y,
                           0xFF000000 | std::uint32_t(40 + 3 * x) << 16 |
                               std::uint32_t(200 - 3 * y) << 8 | std::uint32_t(60 + x + y));
        }
    }
    return bitmap;
}

// Uses the recipe defaults (BGRA in, YCbCr stored, quality 95) with simple progression, so it
// yields an SOF2 file where encodeJpeg yields SOF0.
std::vector<std::uint8_t> progressive(const Bitmap& bitmap) {
    JpegRecipe recipe;
    recipe.width = bitmap.width();
    recipe.height = bitmap.height();
    recipe.progressive = true;
    recipe.samples.assign(bitmap.data(), bitmap.data() + bitmap.byteSize());
    return jpegBytes(recipe);
}

// Finds the two-byte pair anywhere in the file, not only at segment starts.
bool hasMarker(const std::vector<std::uint8_t>& bytes, std::uint8_t marker) {
    const std::uint8_t pattern[] = {0xFF, marker};
    return std::search(bytes.begin(), bytes.end(), pattern, pattern + 2) != bytes.end();
}

// Mean absolute difference of the colour bytes.
double meanError(const Bitmap& a, const Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c]));
            }
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Byte 3 of each pixel is alpha.
bool allOpaque(const Bitmap& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.pixel(x, y)[3] != 255) {
                return false;
            }
        }
    }
    return true;
}

// 0xC0 starts a baseline frame and 0xC2 a progressive one, so the marker check proves each case
// really uses its mode before decoding.
TEST(JpegCodec, ColourPicturesDecodeCloseToTheSource) {
    const Bitmap source = gradient();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint8_t frameMarker;
    };
    const Case cases[] = {
        {"baseline", *encodeJpeg(source, 95), 0xC0},
        {"progressive", progressive(source), 0xC2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(hasMarker(c.bytes, c.frameMarker));
        DecodedImage image;
        std::string why;
        ASSERT_TRUE(decodeImage(c.bytes, image, &why)) << why;
        EXPECT_EQ(image.format, PictureFormat::Jpeg);
        ASSERT_EQ(image.still.width(), source.width());
        ASSERT_EQ(image.still.height(), source.height());
        EXPECT_EQ(image.canvasWidth, source.width());
        EXPECT_EQ(image.canvasHeight, source.height());
        EXPECT_TRUE(image.frames.empty());
        EXPECT_FALSE(image.still.hasAlpha());
        EXPECT_TRUE(allOpaque(image.still));
        // The mean difference must stay under 2 levels out of 255 per colour byte.
        EXPECT_LT(meanError(image.still, source), 2.0);
    }
}

TEST(JpegCodec, BmpSuiteJpegMatchesItsPngTwin) {
    // A JPEG from another encoder: BMP Suite renders rgb24 both as PNG and as JPEG.
    const std::filesystem::path folder = testing::corpusFolder() / "bmpsuite/html";
    DecodedImage jpeg;
    DecodedImage png;
    std::string why;
    ASSERT_TRUE(decodeImage(testing::readFile(folder / "rgb24.jpg"), jpeg, &why)) << why;
    ASSERT_TRUE(decodePng(testing::readFile(folder / "rgb24.png"), png, &why)) << why;
    EXPECT_EQ(jpeg.format, PictureFormat::Jpeg);
    ASSERT_EQ(jpeg.still.width(), png.still.width());
    ASSERT_EQ(jpeg.still.height(), png.still.height());
    // The bound is looser than the 2.0 used for files written by this test's own encoders.
    EXPECT_LT(meanError(jpeg.still, png.still), 5.0);
}

// Samples run from 20 at (0, 0) to 20 + 195 + 29 = 244 at (39, 29), so no value overflows a byte.
TEST(JpegCodec, GreyscaleDecodesToGreyPixels) {
    JpegRecipe recipe;
    recipe.width = 40;
    recipe.height = 30;
    recipe.components = 1;
    recipe.input = JCS_GRAYSCALE;
    recipe.stored = JCS_GRAYSCALE;
    for (int y = 0; y < recipe.height; ++y) {
        for (int x = 0; x < recipe.width; ++x) {
            recipe.samples.push_back(std::uint8_t(20 + 5 * x + y));
        }
    }
    DecodedImage image;
    std::string why;
    ASSERT_TRUE(decodeJpeg(jpegBytes(recipe), image, &why)) << why;
    ASSERT_EQ(image.still.width(), recipe.width);
    ASSERT_EQ(image.still.height(), recipe.height);
    EXPECT_TRUE(allOpaque(image.still));
    double error = 0;
    for (int y = 0; y < recipe.height; ++y) {
        for (int x = 0; x < recipe.width; ++x) {
            const std::uint8_t* p = image.still.pixel(x, y);
            // A grey source must come out with equal blue, green and red bytes.
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
            error += std::abs(int(p[0]) - int(recipe.samples[std::size_t(y * recipe.width + x)]));
        }
    }
    EXPECT_LT(error / (recipe.width * recipe.height), 2.0);
}

TEST(JpegCodec, CmykIsConvertedToRgb) {
    // Patches of 16 x 16 pixels: ink amounts (0 = none) and the colour they give.
    struct Patch {
        std::uint8_t cmyk[4];
        std::uint32_t rgb;
    };
    // Each expected colour is 255 times the product of (255 - ink) / 255 for the colour ink and
    // black. For {128, 0, 0, 128}, red is 127 * 127 / 255, about 63 = 0x3F, and green and blue are
    // 127 = 0x7F.
    const Patch patches[] = {
        {{0, 255, 255, 0}, 0xFF0000}, {{255, 0, 255, 0}, 0x00FF00}, {{255, 255, 0, 0}, 0x0000FF},
        {{0, 0, 0, 0}, 0xFFFFFF},     {{0, 0, 0, 255}, 0x000000},   {{0, 0, 0, 128}, 0x7F7F7F},
        {{0, 128, 255, 0}, 0xFF7F00}, {{128, 0, 0, 128}, 0x3F7F7F},
    };
    constexpr int kPatch = 16;
    // Eight patches side by side make a strip 128 pixels wide and 16 high.
    const int width = kPatch * int(std::size(patches));
    struct Case {
        const char* what;
        J_COLOR_SPACE stored;
        bool adobe;  // Adobe's files store the inks inverted, 255 = none
    };
    const Case cases[] = {
        {"Adobe CMYK", JCS_CMYK, true},
        {"plain CMYK", JCS_CMYK, false},
        {"Adobe YCCK", JCS_YCCK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JpegRecipe recipe;
        recipe.width = width;
        recipe.height = kPatch;
        recipe.input = JCS_CMYK;
        recipe.stored = c.stored;
        recipe.adobeMarker = c.adobe;
        for (int y = 0; y < kPatch; ++y) {
            for (int x = 0; x < width; ++x) {
                // x / kPatch picks the patch for the column. Adobe cases store 255 - ink, so the
                // decoder must undo the inversion it reads from the marker.
                for (std::uint8_t ink : patches[x / kPatch].cmyk) {
                    recipe.samples.push_back(c.adobe ? std::uint8_t(255 - ink) : ink);
                }
            }
        }
        DecodedImage image;
        std::string why;
        ASSERT_TRUE(decodeJpeg(jpegBytes(recipe), image, &why)) << why;
        EXPECT_FALSE(image.still.hasAlpha());
        EXPECT_TRUE(allOpaque(image.still));
        for (std::size_t i = 0; i < std::size(patches); ++i) {
            SCOPED_TRACE(i);
            // Sampling each patch's centre, (i * 16 + 8, 8), keeps away from the edges, where JPEG
            // blurs neighbouring patches together.
            const std::uint8_t* p = image.still.pixel(int(i) * kPatch + kPatch / 2, kPatch / 2);
            for (int channel = 0; channel < 3; ++channel) {
                // Channel 0 is the low byte (blue), matching the pixel's B, G, R byte order;
                // 0xFF7F00 expects blue 0x00, green 0x7F and red 0xFF.
                int expected = int(patches[i].rgb >> (8 * channel)) & 0xFF;
                EXPECT_NEAR(p[channel], expected, 3);
            }
        }
    }
}

TEST(JpegCodec, TruncatedFilesAreRefused) {
    const Bitmap source = gradient();
    // Both a baseline and a progressive file are cut.
    for (const std::vector<std::uint8_t>& bytes : {*encodeJpeg(source), progressive(source)}) {
        // Every strict prefix, the empty one included, must be refused with a prefixed reason.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            DecodedImage image;
            std::string why;
            ASSERT_FALSE(decodeJpeg(std::span(bytes).first(size), image, &why)) << size;
            ASSERT_TRUE(why.starts_with("JPEG: ")) << why;
        }
    }
}

// Rewrites the frame size in a small valid file, so any allocation sized from the header would
// happen before a refusal.
TEST(JpegCodec, SizesOverTheLimitAreRefusedBeforeDecoding) {
    const std::vector<std::uint8_t> small = *encodeJpeg(gradient(16, 16));
    // The baseline frame header: marker, length, precision, height, width.
    const std::uint8_t sof[] = {0xFF, 0xC0};
    // Finds the first SOF0 pair, which in an encodeJpeg file is the frame header.
    const std::size_t at =
        std::size_t(std::search(small.begin(), small.end(), sof, sof + 2) - small.begin());
    // The header's height and width sit at at + 5 to at + 8, so those bytes must lie inside the
    // file.
    ASSERT_LT(at + 9, small.size());
    // 8192 x 8192 is within the sides, but 256 MB of pixels: one allocation over the picture
    // fuzzer's limit, from a file of 200 bytes.
    const std::pair<int, int> sizes[] = {{65000, 65000},
                                         {kMaxImageSide + 1, 16},
                                         {16, kMaxImageSide + 1},
                                         {kMaxImageSide, kMaxImageSide}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        std::vector<std::uint8_t> bytes = small;
        // Sizes are stored big-endian; 65000 = 0xFDE8 becomes FD, E8.
        bytes[at + 5] = std::uint8_t(height >> 8);
        bytes[at + 6] = std::uint8_t(height);
        bytes[at + 7] = std::uint8_t(width >> 8);
        bytes[at + 8] = std::uint8_t(width);
        DecodedImage image;
        std::string why;
        EXPECT_FALSE(decodeJpeg(bytes, image, &why));
        EXPECT_NE(why.find("size limit"), std::string::npos) << why;
    }
}

TEST(JpegCodec, EndlessScansAreRefused) {
    // A progressive file with its last scan repeated: libjpeg only warns about the repeats.
    const std::vector<std::uint8_t> bytes = progressive(gradient());
    const std::uint8_t sos[] = {0xFF, 0xDA};
    // find_end locates the last start-of-scan marker. The copied scan runs up to, but excludes,
    // the final end-of-image marker, which is the last two bytes.
    auto lastScan = std::find_end(bytes.begin(), bytes.end(), sos, sos + 2);
    const std::vector<std::uint8_t> scan(lastScan, bytes.end() - 2);
    struct Case {
        int repeats;
        bool decodes;
    };
    // A file with 20 extra scans must still decode and one with 1100 must not, so the decoder's
    // scan cap lies between those counts.
    for (Case c : {Case{20, true}, Case{1100, false}}) {
        SCOPED_TRACE(c.repeats);
        // The end-of-image marker is dropped here and re-appended after the repeated scans.
        std::vector<std::uint8_t> file(bytes.begin(), bytes.end() - 2);
        for (int i = 0; i < c.repeats; ++i) {
            file.insert(file.end(), scan.begin(), scan.end());
        }
        file.insert(file.end(), {0xFF, 0xD9});
        DecodedImage image;
        std::string why;
        EXPECT_EQ(decodeJpeg(file, image, &why), c.decodes) << why;
        if (!c.decodes) {
            // The exact message is required, so the refusal must come from the scan cap and not
            // from some other check.
            EXPECT_EQ(why, "JPEG: too many scans");
        }
    }
}

TEST(JpegCodec, EncoderChecksItsArgumentsAndDropsAlpha) {
    Bitmap translucent = *Bitmap::create(24, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Alpha 0x40 with colour 0x336699, marked as having alpha so that the encoder has an
            // alpha channel to drop.
            translucent.setArgb(x, y, 0x40336699);
        }
    }
    translucent.setHasAlpha(true);
    // An empty Bitmap is refused, and qualities 0 and 101 fall outside the accepted range, which
    // includes 1 and 100.
    EXPECT_FALSE(encodeJpeg(Bitmap()));
    EXPECT_FALSE(encodeJpeg(translucent, 0));
    EXPECT_FALSE(encodeJpeg(translucent, 101));

    std::optional<std::vector<std::uint8_t>> best = encodeJpeg(gradient(), 100);
    std::optional<std::vector<std::uint8_t>> worst = encodeJpeg(gradient(), 1);
    ASSERT_TRUE(best && worst);
    // Quality 1 must give a smaller file than quality 100 for the same picture.
    EXPECT_LT(worst->size(), best->size());

    std::optional<std::vector<std::uint8_t>> bytes = encodeJpeg(translucent);
    ASSERT_TRUE(bytes);
    DecodedImage image;
    std::string why;
    ASSERT_TRUE(decodeJpeg(*bytes, image, &why)) << why;
    EXPECT_FALSE(image.still.hasAlpha());
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const std::uint8_t* p = image.still.pixel(x, y);
            // Alpha becomes 255, while the colour bytes keep their stored values instead of being
            // scaled by the 0x40 alpha.
            EXPECT_EQ(p[3], 255);
            EXPECT_NEAR(p[0], 0x99, 2);
            EXPECT_NEAR(p[1], 0x66, 2);
            EXPECT_NEAR(p[2], 0x33, 2);
        }
    }
}

TEST(JpegCodec, OtherDataIsRefused) {
    // Cases: no bytes; a start-of-image marker followed by a lone 0xFF; an APP0 whose length field
    // announces 16 bytes when only 14 follow the marker, with no frame after it; a PNG; a GIF.
    const std::vector<std::uint8_t> inputs[] = {
        {},
        {0xFF, 0xD8, 0xFF},
        {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3, 4, 5, 6, 7},
        testing::pngBytes(4, 4),
        testing::gifBytes(1),
    };
    for (const std::vector<std::uint8_t>& bytes : inputs) {
        SCOPED_TRACE(bytes.size());
        DecodedImage image;
        std::string why;
        EXPECT_FALSE(decodeJpeg(bytes, image, &why));
        EXPECT_TRUE(why.starts_with("JPEG: ")) << why;
    }
}

}  // namespace
}  // namespace tandel
