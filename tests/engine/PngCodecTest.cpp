/*
 * Tests the PNG decoder and encoder against the PngSuite corpus, whose entries say whether each
 * file should decode (with its size) or be refused, and against files built by the PngTestFiles
 * helpers. storesTransparency predicts hasAlpha from the file bytes, and everyAlphaIsOpaque checks
 * the pixels of files without transparency. Other tests compare interlaced files with their plain
 * twins and check known pixels and encode-decode round trips. The rest check refusals: sizes over
 * the limits before any allocation, image data short of its rows, and cut or byte-flipped files
 * that must never decode to a wrong size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Codecs.h"
#include "Corpus.h"
#include "PixelCompare.h"
#include "PngTestFiles.h"
#include "TestFiles.h"

namespace tandel {
namespace {

using testing::corpusEntries;
using testing::corpusFile;
using testing::samePixels;

// Whether the file stores transparency: an alpha channel by its IHDR colour type, or tRNS.
bool storesTransparency(const std::vector<std::uint8_t>& file) {
    const std::string trns = "tRNS";
    // Byte 25 is the IHDR colour type (8 signature bytes, chunk length, chunk type, width, height,
    // bit depth); bit 4 is set for grey with alpha (4) and RGBA (6). at throws on files shorter
    // than 26 bytes, and the tRNS search covers the whole file.
    return (file.at(25) & 4) != 0 ||
           std::search(file.begin(), file.end(), trns.begin(), trns.end()) != file.end();
}

bool everyAlphaIsOpaque(const Bitmap& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.pixel(x, y)[3] != 255) {
                return false;
            }
        }
    }
    return true;
}

TEST(PngCodec, PngSuiteDecodesOrRefusesAsIndexed) {
    const std::vector<testing::CorpusEntry> entries = corpusEntries("pngsuite/");
    ASSERT_FALSE(entries.empty());
    for (const testing::CorpusEntry& entry : entries) {
        SCOPED_TRACE(entry.path);
        const std::vector<std::uint8_t> file = corpusFile(entry.path);
        DecodedImage image;
        std::string why;
        const bool decoded = decodePng(file, image, &why);
        // A refused file only needs a non-empty reason.
        if (entry.expect == "refuse") {
            EXPECT_FALSE(decoded);
            EXPECT_FALSE(why.empty());
            continue;
        }
        ASSERT_TRUE(decoded) << why;
        EXPECT_EQ(image.format, PictureFormat::Png);
        EXPECT_EQ(image.still.width(), entry.width);
        EXPECT_EQ(image.still.height(), entry.height);
        EXPECT_EQ(image.canvasWidth, entry.width);
        EXPECT_EQ(image.canvasHeight, entry.height);
        EXPECT_TRUE(image.frames.empty());
        EXPECT_FALSE(image.hasLoopCount);
        const bool transparent = storesTransparency(file);
        // Decoded alpha must appear exactly when the file stores transparency, and otherwise every
        // alpha byte must be 255.
        EXPECT_EQ(image.still.hasAlpha(), transparent);
        if (!transparent) {
            EXPECT_TRUE(everyAlphaIsOpaque(image.still));
        }
    }
}

TEST(PngCodec, InterlacedFilesMatchTheirNonInterlacedTwins) {
    std::set<std::string> names;
    for (const testing::CorpusEntry& entry : corpusEntries("pngsuite/")) {
        if (entry.expect == "decode") {
            // Names are kept without the folder prefix.
            names.insert(entry.path.substr(std::string("pngsuite/").size()));
        }
    }
    std::map<std::string, std::string> twins;  // interlaced name -> plain name
    for (const std::string& name : names) {
        std::string plain = name;
        // PngSuite names are 12 characters with 'i' or 'n' at index 3 for interlaced or not.
        // replace edits plain in place, and runs only after the length and 'i' checks pass;
        // "basi3p02.png" becomes "basn3p02.png".
        if (name.size() == 12 && name[3] == 'i' && names.count(plain.replace(3, 1, "n")) != 0) {
            twins[name] = plain;
        }
    }
    // At least 15 pairs are required, so a corpus that fails to load cannot pass with no
    // comparisons.
    ASSERT_GE(twins.size(), 15u);
    for (const auto& [interlaced, plain] : twins) {
        SCOPED_TRACE(interlaced);
        DecodedImage a, b;
        ASSERT_TRUE(decodePng(corpusFile("pngsuite/" + interlaced), a, nullptr));
        ASSERT_TRUE(decodePng(corpusFile("pngsuite/" + plain), b, nullptr));
        EXPECT_TRUE(samePixels(a.still, b.still));
        EXPECT_EQ(a.still.hasAlpha(), b.still.hasAlpha());
    }
}

TEST(PngCodec, KnownPixels) {
    struct Case {
        const char* file;
        int x, y;
        std::uint32_t argb;
    };
    const Case cases[] = {
        // RGB 8-bit corners.
        {"basn2c08.png", 0, 0, 0xFFFFFFFF},
        {"basn2c08.png", 31, 0, 0xFFFFFFE0},
        {"basn2c08.png", 0, 31, 0xFF1F1F1F},
        {"basn2c08.png", 31, 31, 0xFF000000},
        // Palette entry 0 is made transparent by tRNS and keeps its colour.
        {"tbbn3p08.png", 0, 0, 0x00FFFFFF},
        {"tbbn3p08.png", 31, 31, 0x00FFFFFF},
        {"tbbn3p08.png", 17, 3, 0xFFA84242},
        // 16-bit grey rounded to the nearest 8-bit value: 0x00FF -> 1, 0x9F00 -> 158.
        {"basn0g16.png", 31, 31, 0xFF010101},
        {"basn0g16.png", 17, 3, 0xFF9E9E9E},
        {"basn0g16.png", 31, 0, 0xFFBABABA},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        ASSERT_TRUE(decodePng(corpusFile(std::string("pngsuite/") + c.file), image, nullptr));
        EXPECT_EQ(image.still.argb(c.x, c.y), c.argb) << c.file << " (" << c.x << "," << c.y << ")";
    }
}

TEST(PngCodec, EncodedPicturesDecodeToTheSamePixels) {
    struct Case {
        bool hasAlpha;
        std::uint8_t colourType;
    };
    // Colour type 2 is RGB and 6 is RGBA, so the encoder must pick RGBA only for bitmaps marked
    // with alpha.
    for (const Case c : {Case{false, 2}, Case{true, 6}}) {
        SCOPED_TRACE(c.hasAlpha ? "with alpha" : "opaque");
        Bitmap bitmap = *Bitmap::create(7, 5);
        bitmap.setHasAlpha(c.hasAlpha);
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                // Alpha reaches at most 6 * 40 + 4 = 244; red, green and blue peak at 216, 240 and
                // 24, so no channel overflows.
                const std::uint32_t alpha = c.hasAlpha ? std::uint32_t(x * 40 + y) : 255;
                bitmap.setArgb(x, y,
                               alpha << 24 | std::uint32_t(x * 36) << 16 |
                                   std::uint32_t(y * 60) << 8 | std::uint32_t(x * y));
            }
        }
        const std::optional<std::vector<std::uint8_t>> file = encodePng(bitmap);
        ASSERT_TRUE(file.has_value());
        // More than 29 bytes guarantees that the IHDR bytes read below exist.
        ASSERT_GT(file->size(), 29u);
        EXPECT_EQ((*file)[24], 8);             // bit depth
        EXPECT_EQ((*file)[25], c.colourType);  // colour type
        EXPECT_EQ((*file)[28], 0);             // not interlaced
        DecodedImage image;
        std::string why;
        ASSERT_TRUE(decodePng(*file, image, &why)) << why;
        EXPECT_TRUE(samePixels(image.still, bitmap));
        EXPECT_EQ(image.still.hasAlpha(), c.hasAlpha);
    }
    // An empty Bitmap cannot be encoded.
    EXPECT_FALSE(encodePng(Bitmap{}).has_value());
}

TEST(PngCodec, RefusesPicturesOverTheLimitsBeforeAllocating) {
    struct Case {
        std::uint32_t width, height;
    };
    // Each case has a side above 8192, or one of 100000 that is far larger.
    for (const Case c : {Case{100000, 100000}, Case{8193, 1}, Case{1, 8193}, Case{8192, 8193}}) {
        // The image data is that of one pixel: a decoder allocating first would fail on it
        // only after reserving the whole picture.
        const std::vector<std::uint8_t> file =
            testing::pngFile({testing::ihdrChunk(c.width, c.height),
                              {"IDAT", testing::solidImageData(1, 1, 0xFF0000FF)},
                              {"IEND", {}}});
        DecodedImage image;
        std::string why;
        EXPECT_FALSE(decodePng(file, image, &why)) << c.width << " x " << c.height;
        EXPECT_NE(why.find("size limit"), std::string::npos) << why;
    }
}

TEST(PngCodec, ImageDataShortOfTheHeightIsRefused) {
    // A complete, checksummed zlib stream of fewer rows than IHDR announces: the rows it lacks
    // would be whatever the pixel memory held before.
    struct Case {
        int rowsStored;
        bool decodes;
    };
    // Only the full 8 rows decode; 7, 1 or 0 stored rows are refused.
    for (const Case& c : {Case{8, true}, Case{7, false}, Case{1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.rowsStored);
        const std::vector<std::uint8_t> file = testing::pngFile(
            {testing::ihdrChunk(4, 8),
             {"IDAT", testing::solidImageData(4, c.rowsStored, 0x336699FF)},
             {"IEND", {}}});
        DecodedImage image;
        std::string why;
        EXPECT_EQ(decodePng(file, image, &why), c.decodes) << why;
    }
}

// All four files are 32 pixels wide, so a decode that succeeds must report that width whatever
// damage it met.
TEST(PngCodec, DamagedFilesNeverReadOutsideTheirBytes) {
    for (const char* name : {"basn2c08.png", "basi3p02.png", "tbbn3p08.png", "basn6a16.png"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> file = corpusFile(std::string("pngsuite/") + name);
        for (std::size_t length = 0; length < file.size(); ++length) {
            // Each cut lives in its own allocation so that a read past it is caught.
            const std::vector<std::uint8_t> cut(file.begin(),
                                                file.begin() + std::ptrdiff_t(length));
            DecodedImage image;
            std::string why;
            // A cut may still decode, but then with the right width, and a refusal must give a
            // reason.
            if (decodePng(cut, image, &why)) {
                EXPECT_EQ(image.still.width(), 32) << "cut at " << length;
            } else {
                EXPECT_FALSE(why.empty()) << "cut at " << length;
            }
        }
        for (std::size_t at = 0; at < file.size(); ++at) {
            std::vector<std::uint8_t> damaged = file;
            // XOR with 0xFF flips every bit of one byte at a time; a damaged file may decode, but
            // not to a different width.
            damaged[at] ^= 0xFF;
            DecodedImage image;
            if (decodePng(damaged, image, nullptr)) {
                EXPECT_EQ(image.still.width(), 32) << "byte " << at;
            }
        }
    }
}

}  // namespace
}  // namespace tandel
