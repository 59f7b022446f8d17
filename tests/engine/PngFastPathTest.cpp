/*
 * Checks that the common-PNG fast path gives exactly libpng's answer on every file it is shown.
 * decodePngStream, which tries the fast path first, is compared with decodePngWithLibpng on three
 * sources: files built chunk by chunk, damaged variants of one good 33×20 RGB file, and the
 * corpus. Each decoder must give the same acceptance, the same refusal text, the same alpha flag
 * and the same pixels. Each built case also records whether libpng accepts it and whether
 * decodeCommonPng alone takes it. Files the fast path declines must still come out the same
 * through the stream decoder.
 */
#include <gtest/gtest.h>

#include <set>

#include "Codecs.h"
#include "Corpus.h"
#include "FastPngWriter.h"
#include "Pictures.h"
#include "PixelCompare.h"
#include "PngFastPath.h"
#include "PngStream.h"
#include "PngTestFiles.h"

namespace tandel {
namespace {

using testing::ihdrChunk;
using testing::pngFile;
using testing::samePixels;
using testing::TestChunk;
using testing::zlibStream;

// decodePngStream, which tries the fast path first, must answer exactly as libpng alone: the
// same refusal in the same words, or the same pixels and alpha flag. Returns libpng's answer.
bool expectSameAsLibpng(std::span<const std::uint8_t> file) {
    Bitmap viaLibpng, viaStream;
    std::string libpngWhy, streamWhy;
    const bool libpngAccepts = decodePngWithLibpng(file, viaLibpng, &libpngWhy);
    EXPECT_EQ(decodePngStream(file, viaStream, &streamWhy), libpngAccepts);
    EXPECT_EQ(streamWhy, libpngWhy);
    EXPECT_EQ(viaStream.hasAlpha(), viaLibpng.hasAlpha());
    EXPECT_TRUE(samePixels(viaStream, viaLibpng));
    return libpngAccepts;
}

// Only whether decodeCommonPng alone takes the file; the decoded bitmap is thrown away.
bool fastPathTakes(std::span<const std::uint8_t> file) {
    Bitmap bitmap;
    return decodeCommonPng(file, bitmap);
}

// Filtered rows of noise: each row's filter type is its number modulo 5, so that every type
// meets every kind of byte. Any bytes are valid filtered data.
std::vector<std::uint8_t> noiseRows(int width, int height, int channels) {
    std::vector<std::uint8_t> raw;
    // An xorshift32 generator with a fixed nonzero seed, so the state never becomes zero and every
    // run builds the same bytes.
    std::uint32_t noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        // Filter types cycle 0,1,2,3,4, one byte ahead of each row's width × channels data bytes.
        raw.push_back(std::uint8_t(y % 5));
        for (int i = 0; i < width * channels; ++i) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            raw.push_back(std::uint8_t(noise));
        }
    }
    return raw;
}

std::vector<std::uint8_t> pngOfRows(int width, int height, std::uint8_t colourType,
                                    const std::vector<std::uint8_t>& stream) {
    return pngFile({ihdrChunk(std::uint32_t(width), std::uint32_t(height), 8, colourType),
                    {"IDAT", stream},
                    {"IEND", {}}});
}

// The stream with the window its zlib header declares set to 2^windowBits bytes.
std::vector<std::uint8_t> withDeclaredWindow(std::vector<std::uint8_t> stream, int windowBits) {
    // CMF byte: the low nibble 8 is deflate and the high nibble is windowBits − 8, so 12 gives
    // 0x48 and 8 gives 0x08.
    stream[0] = std::uint8_t((windowBits - 8) << 4 | 8);
    // Keeps the top three FLG bits (FLEVEL and FDICT) and drops the old check bits.
    const int level = stream[1] & 0xE0;
    // FCHECK makes CMF·256 + FLG a multiple of 31. For CMF 0x48 and level 0x80: 18560 mod 31 = 22,
    // so 31 − 22 = 9 and FLG = 0x89 (18569 = 31·599). The outer % 31 turns an already divisible
    // sum's 31 into 0.
    stream[1] = std::uint8_t(level + (31 - (stream[0] * 256 + level) % 31) % 31);
    return stream;
}

// A photo-like bitmap, with an alpha plane of its own when asked.
Bitmap photo(bool withAlpha) {
    Bitmap bitmap;
    // EXPECT rather than ASSERT, so a failed decode is reported from inside this non-test helper.
    EXPECT_TRUE(decodePngWithLibpng(testing::photoPngBytes(83, 47, 5), bitmap, nullptr));
    // The withAlpha term in the condition skips the whole loop for an opaque picture. Byte 3 takes
    // x·7 + y·3, wrapping modulo 256.
    for (int y = 0; withAlpha && y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            bitmap.pixel(x, y)[3] = std::uint8_t(x * 7 + y * 3);
        }
    }
    // Set in both cases, so the flag says whether byte 3 is to be read.
    bitmap.setHasAlpha(withAlpha);
    return bitmap;
}

// One file with the answers both decoders must give. libpngAccepts is compared with
// expectSameAsLibpng, fastPathTakes with decodeCommonPng.
struct PngCase {
    std::string name;
    std::vector<std::uint8_t> file;
    bool libpngAccepts;
    bool fastPathTakes;
};

// As tdskn writes its check pictures: the sub filter, one IDAT chunk for each compressed piece.
std::vector<std::uint8_t> fastPng(const Bitmap& bitmap) {
    return writeFastPng(bitmap, bitmap.width(), bitmap.height(), bitmap.hasAlpha()).value();
}

std::vector<PngCase> generatedFiles() {
    // 33 RGB pixels make 99 data bytes plus one filter byte per row, so 20 rows give 2000 raw
    // bytes.
    const std::vector<std::uint8_t> rgbRows = noiseRows(33, 20, 3);
    const std::vector<std::uint8_t> stream = zlibStream(rgbRows);
    std::vector<TestChunk> split = {ihdrChunk(33, 20, 8, 2)};
    // Cuts the one zlib stream into consecutive 7-byte IDAT chunks. The last chunk is shorter, and
    // min keeps its end inside the stream.
    for (std::size_t at = 0; at < stream.size(); at += 7) {
        split.push_back({"IDAT",
                         {stream.begin() + std::ptrdiff_t(at),
                          stream.begin() + std::ptrdiff_t(std::min(at + 7, stream.size()))}});
    }
    split.push_back({"IEND", {}});
    // The 4 KB window still holds all 2000 raw bytes. The tEXt chunk is built with a damaged CRC,
    // and the private prVt chunk is ancillary, so both decoders are expected to accept that last
    // file.
    return {
        {"RGBA rows unfiltered", testing::photoPngBytes(97, 61, 3), true, true},
        {"libpng's adaptive filters on RGB", encodePng(photo(false)).value(), true, true},
        {"libpng's adaptive filters on RGBA", encodePng(photo(true)).value(), true, true},
        {"the check pictures' writer on RGBA", fastPng(photo(true)), true, true},
        {"every filter type on RGB", pngOfRows(33, 20, 2, stream), true, true},
        {"every filter type on RGBA", pngOfRows(33, 20, 6, zlibStream(noiseRows(33, 20, 4))), true,
         true},
        {"one pixel", pngOfRows(1, 1, 2, zlibStream(noiseRows(1, 1, 3))), true, true},
        {"image data in many IDAT chunks", pngFile(split), true, true},
        {"a declared 4 KB window the rows fit in",
         pngOfRows(33, 20, 2, withDeclaredWindow(stream, 12)), true, true},
        {"ancillary chunks before the image data, a damaged one among them",
         pngFile({ihdrChunk(33, 20, 8, 6),
                  {"gAMA", {0, 0, 0xB1, 0x8F}},
                  {"tEXt", {'K', 'e', 'y', 0, 'v'}, true},
                  {"tRNS", {0, 1, 0, 2, 0, 3}},
                  {"prVt", {1, 2, 3}},
                  {"IDAT", zlibStream(noiseRows(33, 20, 4))},
                  {"IEND", {}}}),
         true, true},
    };
}

// Each case alters one thing about the good file. libpng's answer, and whether the fast path takes
// it, are listed beside each case.
std::vector<PngCase> malformedFiles() {
    const std::vector<std::uint8_t> rows = noiseRows(33, 20, 3);
    const std::vector<std::uint8_t> stream = zlibStream(rows);
    const std::vector<std::uint8_t> good = pngOfRows(33, 20, 2, stream);
    // Every change starts from a fresh IHDR/IDAT/IEND list, so index 0 is IHDR, 1 is IDAT and 2 is
    // IEND inside each lambda.
    const auto modified = [&](auto change) {
        std::vector<TestChunk> chunks = {ihdrChunk(33, 20, 8, 2), {"IDAT", stream}, {"IEND", {}}};
        change(chunks);
        return pngFile(chunks);
    };
    std::vector<std::uint8_t> badFilter = rows;
    // (33·3 + 1)·7 = 700 is row 7's filter byte. It becomes 5, one past the highest type, 4.
    badFilter[(33 * 3 + 1) * 7] = 5;
    std::vector<std::uint8_t> extraRow = rows;
    // Appends a copy of row 0's 100 bytes, giving 21 rows for an IHDR that says 20.
    extraRow.insert(extraRow.end(), rows.begin(), rows.begin() + 33 * 3 + 1);
    // Three rows of 100 bytes four times over: matches 300 bytes back.
    std::vector<std::uint8_t> repeatedRows;
    // 1200 bytes, the 12 rows the matching case declares. The compressor can copy each 300-byte
    // block from 300 bytes back, beyond the 256-byte window that windowBits 8 declares.
    for (int copy = 0; copy < 4; ++copy) {
        repeatedRows.insert(repeatedRows.end(), rows.begin(), rows.begin() + 300);
    }
    std::vector<std::uint8_t> cutFile = good;
    // 12 bytes are the empty IEND chunk (length, type, CRC). The 20 more take IDAT's CRC and its
    // last 16 data bytes.
    cutFile.resize(good.size() - 12 - 20);
    std::vector<std::uint8_t> trailing = good;
    trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
    // data[7] is the low byte of IHDR's big-endian height, so 21 rows are expected where 20 exist.
    // A valid IHDR holds 13 bytes. The last stream byte belongs to the Adler-32 trailer, so
    // flipping one bit breaks the checksum alone.
    return {
        {"damaged IHDR CRC", modified([](auto& c) { c[0].damagedCrc = true; }), false, false},
        {"damaged IDAT CRC", modified([](auto& c) { c[1].damagedCrc = true; }), false, false},
        {"IHDR of 14 bytes", modified([](auto& c) { c[0].data.push_back(0); }), false, false},
        {"IHDR of 12 bytes", modified([](auto& c) { c[0].data.pop_back(); }), false, false},
        {"IHDR taller than the rows", modified([](auto& c) { c[0].data[7] = 21; }), false, false},
        {"filter type 5", pngOfRows(33, 20, 2, zlibStream(badFilter)), false, false},
        {"file cut inside IDAT", cutFile, false, false},
        {"stream cut in half", modified([](auto& c) { c[1].data.resize(c[1].data.size() / 2); }),
         false, false},
        {"no IDAT", modified([](auto& c) { c.erase(c.begin() + 1); }), false, false},
        {"unknown critical chunk", modified([](auto& c) {
             // An upper-case first letter makes this unknown chunk critical.
             c.insert(c.begin() + 1, TestChunk{"CRIT", {1}});
         }),
         false, false},
        {"chunk type with a digit", modified([](auto& c) {
             // PNG chunk types are letters only.
             c.insert(c.begin() + 1, TestChunk{"ab1d", {1}});
         }),
         false, false},
        {"matches reaching past the declared window",
         pngOfRows(33, 12, 2, withDeclaredWindow(zlibStream(repeatedRows), 8)), false, false},
        {"wider than the size limit", pngOfRows(8193, 1, 2, zlibStream(noiseRows(8193, 1, 3))),
         false, false},
        {"bytes after IEND", trailing, true, true},
        {"no IEND", modified([](auto& c) { c.pop_back(); }), true, true},
        {"bytes after the zlib stream in IDAT", modified([](auto& c) {
             // Three bytes after the end of the zlib stream, still inside the IDAT chunk.
             c[1].data.insert(c[1].data.end(), {9, 9, 9});
         }),
         true, true},
        {"wrong Adler-32", modified([](auto& c) { c[1].data.back() ^= 1; }), false, false},
        {"ancillary chunk over libpng's chunk size limit", modified([](auto& c) {
             c.insert(c.begin() + 1, TestChunk{"prVt", std::vector<std::uint8_t>(8000001, 7)});
         }),
         true, true},
        {"IDAT over libpng's chunk size limit",
         modified([](auto& c) { c[1].data.resize(8000001, 7); }), true, true},
        {"a row more than IHDR says", pngOfRows(33, 20, 2, zlibStream(extraRow)), true, false},
        {"tRNS on RGB", modified([](auto& c) {
             // Both decoders accept this file. The fast path declines it, and the stream decoder
             // must then answer as libpng does.
             c.insert(c.begin() + 1, TestChunk{"tRNS", {0, 1, 0, 2, 0, 3}});
         }),
         true, false},
        {"palette on RGB", modified([](auto& c) {
             c.insert(c.begin() + 1, TestChunk{"PLTE", {1, 2, 3}});
         }),
         true, false},
        {"interlaced",
         pngFile({{"IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 1}},
                  {"IDAT", zlibStream({0, 1, 2, 3})},
                  {"IEND", {}}}),
         true, false},
    };
}

// Generated and malformed cases are checked in one loop. SCOPED_TRACE names the case in each
// failure.
TEST(PngFastPath, GeneratedAndMalformedFilesGiveWhatLibpngGives) {
    std::vector<PngCase> cases = generatedFiles();
    for (PngCase& malformed : malformedFiles()) {
        cases.push_back(std::move(malformed));
    }
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        // expectSameAsLibpng also checks that the stream decoder gives libpng's answer; its return
        // value checks the expected acceptance.
        EXPECT_EQ(expectSameAsLibpng(c.file), c.libpngAccepts);
        EXPECT_EQ(fastPathTakes(c.file), c.fastPathTakes);
    }
}

// Corpus files have no listed answers: each must only match libpng. Afterwards, named files must
// be among those the fast path took or not.
TEST(PngFastPath, CorpusFilesGiveWhatLibpngGives) {
    std::set<std::string> taken;
    for (const std::string prefix : {"pngsuite/", "apng/"}) {
        for (const testing::CorpusEntry& entry : testing::corpusEntries(prefix)) {
            SCOPED_TRACE(entry.path);
            const std::vector<std::uint8_t> file = testing::corpusFile(entry.path);
            expectSameAsLibpng(file);
            if (fastPathTakes(file)) {
                taken.insert(entry.path);
            }
        }
    }
    // Corpus files the fast path must take.
    for (const char* common : {"pngsuite/basn2c08.png", "pngsuite/basn6a08.png",
                               "pngsuite/f04n2c08.png", "pngsuite/z09n2c08.png"}) {
        EXPECT_TRUE(taken.contains(common)) << common;
    }
    // Corpus files the fast path must decline, leaving them to the fallback.
    for (const char* other :
         {"pngsuite/basi2c08.png", "pngsuite/basn2c16.png", "pngsuite/basn3p08.png",
          "pngsuite/tbrn2c08.png", "pngsuite/xcsn0g01.png"}) {
        EXPECT_FALSE(taken.contains(other)) << other;
    }
}

}  // namespace
}  // namespace tandel
