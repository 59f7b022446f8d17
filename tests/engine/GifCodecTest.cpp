/*
 * Checks GIF decoding and encoding in three ways. The first is a corpus index giving each file's
 * expectation. The second is two reference suites whose expected frames come as PNGs or raw RGBA,
 * named by notes or ini files. The third is GifFile, a builder that writes headers, extensions,
 * image descriptors and 9-bit LZW data byte by byte for cases no encoder produces. Decoding goes
 * through decode(), which keeps the result and the refusal reason together. shownFrames() turns a
 * result into the canvases shown, through composeFrames for animations. Encoder output is decoded
 * again and compared with asGifKeepsIt, which reduces a picture to what a GIF can hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "Codecs.h"
#include "Corpus.h"
#include "FrameComposer.h"
#include "PixelCompare.h"
#include "TestFiles.h"

namespace tandel {
namespace {

namespace fs = std::filesystem;

// How many images a decoded GIF holds: a single image leaves `frames` empty.
std::size_t imageCount(const DecodedImage& image) {
    // The decoder fills frames only for animations; a still result is one image.
    return image.frames.empty() ? 1 : image.frames.size();
}

// What the GIF shows while each image is current.
std::vector<Bitmap> shownFrames(const DecodedImage& image) {
    // A still picture is its own single canvas. Otherwise each image is composed with its disposal
    // onto the canvas.
    if (image.frames.empty()) {
        return {image.still};
    }
    return composeFrames(image);
}

// Keeps the decoder's return value and reason together, so refusals can be checked by message
// text.
struct Decoded {
    bool ok = false;
    std::string why;
    DecodedImage image;
};

Decoded decode(std::span<const std::uint8_t> bytes) {
    Decoded d;
    d.ok = decodeGif(bytes, d.image, &d.why);
    return d;
}

Decoded decodeFile(const fs::path& path) {
    return decode(testing::readFile(path));
}

// giflib rejects LZW minimum code sizes above 8 before reading any code; this suite file uses
// 11 (its pixels still fit in 8 bits), so it is refused.
bool beyondGiflib(const fs::path& file) {
    // Only the file name is compared, so the check works both for index paths and for the input
    // names in the ini files.
    return file.filename() == "max-codes.gif";
}

void expectRefusedByGiflib(const Decoded& d) {
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.why.find("LZW code size 11 is above 8"), std::string::npos) << d.why;
}

// A missing extension must read as hasLoopCount false with loopCount 1, and a stored 0 means
// forever.
void expectLoop(const DecodedImage& image, std::optional<int> stored) {
    EXPECT_EQ(image.hasLoopCount, stored.has_value());
    EXPECT_EQ(image.loopCount, stored.value_or(1)) << "a GIF without loop extension plays once";
}

TEST(GifCorpus, EveryIndexedFileMeetsItsExpectation) {
    const std::vector<testing::CorpusEntry> entries = testing::corpusEntries("gif/");
    ASSERT_FALSE(entries.empty());
    for (const testing::CorpusEntry& entry : entries) {
        SCOPED_TRACE(entry.path);
        const Decoded d = decodeFile(testing::corpusFolder() / entry.path);
        // "either" files may be decoded or refused; their screen size is checked only when
        // decoding succeeds.
        if (entry.expect == "either") {
            if (d.ok) {
                EXPECT_EQ(d.image.canvasWidth, entry.width);
                EXPECT_EQ(d.image.canvasHeight, entry.height);
            }
            continue;
        }
        if (entry.expect == "refuse") {
            EXPECT_FALSE(d.ok);
            EXPECT_FALSE(d.why.empty());
            continue;
        }
        // Asserting the last expectation keeps a misspelt index value from passing silently.
        ASSERT_EQ(entry.expect, "decode");
        if (beyondGiflib(entry.path)) {
            expectRefusedByGiflib(d);
            continue;
        }
        // Files the index calls decodable are still refused when their screen is over the
        // decoder's size limit.
        if (!withinImageLimits(entry.width, entry.height)) {
            EXPECT_FALSE(d.ok);
            EXPECT_NE(d.why.find("over the size limit"), std::string::npos) << d.why;
            continue;
        }
        ASSERT_TRUE(d.ok) << d.why;
        EXPECT_EQ(d.image.format, PictureFormat::Gif);
        EXPECT_EQ(d.image.canvasWidth, entry.width);
        EXPECT_EQ(d.image.canvasHeight, entry.height);
        ASSERT_TRUE(entry.frames.has_value());
        // More images than the index lists is accepted only when the note says images merge; fewer
        // is always a failure.
        if (imageCount(d.image) != std::size_t(*entry.frames)) {
            // The index counts displayed frames where images without delay merge into one.
            EXPECT_NE(entry.note.find("merges images"), std::string::npos);
            EXPECT_GT(imageCount(d.image), std::size_t(*entry.frames));
        }
        expectLoop(d.image, entry.loop);
    }
}

// The numbers listed after `label [` in an index note.
std::vector<int> listInNote(const std::string& note, const std::string& label) {
    // For the note "delays ms [100, 200]" and that label, it reads 100 and ',', then 200 and ']',
    // and stops because ']' is not a comma. An empty list "[]" or a missing label gives no values.
    std::vector<int> values;
    const std::size_t at = note.find(label + " [");
    if (at == std::string::npos) {
        return values;
    }
    // The + 2 skips the space and the opening bracket after the label.
    std::istringstream in(note.substr(at + label.size() + 2));
    int value = 0;
    char separator = ',';
    while (separator == ',' && in >> value >> separator) {
        values.push_back(value);
    }
    return values;
}

Bitmap pngPicture(const fs::path& path) {
    DecodedImage png;
    std::string why;
    // EXPECT rather than ASSERT lets the function still return a bitmap, so the caller's
    // comparison fails too instead of the test ending here.
    EXPECT_TRUE(decodePng(testing::readFile(path), png, &why)) << path << ": " << why;
    return png.still;
}

TEST(GifCorpus, PeterdnFramesMatchTheirReferences) {
    const std::vector<testing::CorpusEntry> entries =
        testing::corpusEntries("gif/peterdn-gif-test-suite/gifs/");
    ASSERT_FALSE(entries.empty());
    for (const testing::CorpusEntry& entry : entries) {
        SCOPED_TRACE(entry.path);
        const fs::path file = testing::corpusFolder() / entry.path;
        const Decoded d = decodeFile(file);
        ASSERT_TRUE(d.ok) << d.why;
        const std::string name = file.stem().string();
        // References sit in a sibling "frames" folder: name.png for a still, and name-k.png for
        // canvas k of an animation.
        const fs::path references = file.parent_path() / "frames";
        const std::vector<Bitmap> shown = shownFrames(d.image);
        if (d.image.frames.empty()) {
            EXPECT_TRUE(
                testing::sameVisiblePixels(shown[0], pngPicture(references / (name + ".png"))));
        } else {
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const fs::path reference = references / (name + "-" + std::to_string(k) + ".png");
                ASSERT_TRUE(fs::exists(reference)) << reference;
                EXPECT_TRUE(testing::sameVisiblePixels(shown[k], pngPicture(reference)))
                    << "frame " << k;
            }
            // The reference after the last shown canvas must not exist, so a decoder that drops
            // trailing images is caught.
            EXPECT_FALSE(
                fs::exists(references / (name + "-" + std::to_string(shown.size()) + ".png")));
            const std::vector<int> delays = listInNote(entry.note, "delays ms");
            const std::vector<int> disposals = listInNote(entry.note, "disposal");
            ASSERT_EQ(delays.size(), d.image.frames.size());
            ASSERT_EQ(disposals.size(), d.image.frames.size());
            for (std::size_t k = 0; k < d.image.frames.size(); ++k) {
                EXPECT_EQ(d.image.frames[k].delayMs, delays[k]) << "frame " << k;
                // The disposal enum is compared by its integer value, which must match the numbers
                // listed in the note.
                EXPECT_EQ(int(d.image.frames[k].disposal), disposals[k]) << "frame " << k;
            }
        }
        // The names say it: "_loop" files loop forever, the others have no loop extension.
        const bool loops = name.find("_loop") != std::string::npos;
        expectLoop(d.image, loops ? std::optional<int>(0) : std::nullopt);
    }
}

using Section = std::map<std::string, std::string>;

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    const std::size_t end = text.find_last_not_of(" \t\r");
    // Strips spaces, tabs and carriage returns from both ends, so lines with CRLF endings compare
    // alike. An all-blank text gives "".
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

// An ini file: section name to its keys and values.
std::map<std::string, Section> readConf(const fs::path& path) {
    std::map<std::string, Section> sections;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            // Without a ']', find gives npos and the substring runs to the end of the line.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            sections[section][trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
        }
    }
    return sections;
}

std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    // Blank items are dropped: "a, ,b" gives {"a", "b"}.
    for (std::string item; std::getline(in, item, ',');) {
        if (!trimmed(item).empty()) {
            items.push_back(trimmed(item));
        }
    }
    return items;
}

// An expected frame: raw RGBA (top row first) or a PNG.
Bitmap expectedFrame(const fs::path& folder, const Section& frame, int width, int height) {
    // An "image" key wins over "pixels" when a section has both.
    if (frame.count("image") != 0) {
        return pngPicture(folder / frame.at("image"));
    }
    const std::vector<std::uint8_t> rgba = testing::readFile(folder / frame.at("pixels"));
    Bitmap bitmap = *Bitmap::create(width, height);
    bitmap.setHasAlpha(true);
    EXPECT_EQ(rgba.size(), bitmap.byteSize());
    // Bounded by the smaller size, so a short or long raw file is reported by the EXPECT above
    // without reading past either buffer. Byte i starts pixel i / 4, e.g. width 3 and i = 20 give
    // pixel 5 at (2, 1). The R, G, B, A bytes are reordered into ARGB.
    for (std::size_t i = 0; i + 3 < std::min(rgba.size(), bitmap.byteSize()); i += 4) {
        const std::uint8_t* p = rgba.data() + i;
        const int pixel = int(i / 4);
        bitmap.setArgb(pixel % width, pixel / width,
                       std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 |
                           std::uint32_t(p[1]) << 8 | p[2]);
    }
    return bitmap;
}

TEST(GifCorpus, PygifSuiteEndsOnItsExpectedFrame) {
    const fs::path folder = testing::corpusFolder() / "gif/pygif-test-suite";
    std::ifstream tests(folder / "TESTS");
    ASSERT_TRUE(tests.is_open());
    // TESTS lists one test name per line; each has a name.conf with a [config] section and one
    // section per expected frame.
    for (std::string name; std::getline(tests, name);) {
        name = trimmed(name);
        // One listed test is left out of the corpus for the licence of its colour profile.
        if (name.empty() || !fs::exists(folder / (name + ".conf"))) {
            continue;
        }
        SCOPED_TRACE(name);
        std::map<std::string, Section> conf = readConf(folder / (name + ".conf"));
        const Section& config = conf["config"];
        const int width = std::stoi(config.at("width"));
        const int height = std::stoi(config.at("height"));
        const std::vector<std::string> frameNames = commaList(config.at("frames"));
        // The decode runs before the skips below, so even files with no expected frames are
        // decoded at least once.
        const Decoded d = decodeFile(folder / config.at("input"));
        if (frameNames.empty()) {
            continue;  // broken files: anything but a crash will do
        }
        // The size limit is checked before the refusal by code size, so a file that hits both
        // counts as over the limit.
        if (!withinImageLimits(width, height)) {
            EXPECT_FALSE(d.ok) << "a screen over the size limit";
            continue;
        }
        if (beyondGiflib(config.at("input"))) {
            expectRefusedByGiflib(d);
            continue;
        }
        // A refusal is only accepted when the corpus index lists that input as "either".
        if (!d.ok) {
            // Files without any image to draw may be refused.
            const std::vector<testing::CorpusEntry> entry =
                testing::corpusEntries("gif/pygif-test-suite/" + config.at("input"));
            ASSERT_EQ(entry.size(), 1u);
            EXPECT_EQ(entry[0].expect, "either") << d.why;
            continue;
        }
        EXPECT_EQ(d.image.canvasWidth, width);
        EXPECT_EQ(d.image.canvasHeight, height);
        // A forced animation's loop count is how the suite plays it, not what the file holds.
        const std::string loop = config.at("loop-count");
        if (config.at("force-animation") != "yes") {
            // The suite writes "infinite" for a stored 0 and "0" for no extension; any other
            // number is the stored count.
            expectLoop(d.image, loop == "infinite" ? std::optional<int>(0)
                                : loop == "0"      ? std::nullopt
                                                   : std::optional<int>(std::stoi(loop)));
        }
        const std::vector<Bitmap> shown = shownFrames(d.image);
        // Fewer decoded canvases than expected frames fails the EXPECT below; more compares only
        // the last one.
        if (shown.size() != frameNames.size()) {
            // The suite merges images shown without delay: only the final state compares.
            EXPECT_GT(shown.size(), frameNames.size());
            EXPECT_TRUE(testing::sameVisiblePixels(
                shown.back(), expectedFrame(folder, conf[frameNames.back()], width, height)));
            continue;
        }
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const Section& frame = conf[frameNames[k]];
            EXPECT_TRUE(
                testing::sameVisiblePixels(shown[k], expectedFrame(folder, frame, width, height)))
                << "frame " << k;
            if (frame.count("delay") != 0 && !d.image.frames.empty()) {
                // The suite gives delays in hundredths of a second and the decoder in
                // milliseconds, so a delay of 7 must read as 70.
                EXPECT_EQ(d.image.frames[k].delayMs, 10 * std::stoi(frame.at("delay")));
            }
        }
    }
}

// A plain function pointer, so only lambdas without captures can be passed.
Bitmap picture(int width, int height, bool alpha, std::uint32_t (*argbAt)(int x, int y)) {
    Bitmap bitmap = *Bitmap::create(width, height);
    bitmap.setHasAlpha(alpha);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.setArgb(x, y, argbAt(x, y));
        }
    }
    return bitmap;
}

// What a GIF can keep of a pixel: transparent below alpha 128, else opaque.
Bitmap asGifKeepsIt(const Bitmap& bitmap) {
    Bitmap kept = bitmap;
    kept.setHasAlpha(true);
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const std::uint32_t argb = bitmap.argb(x, y);
            // The alpha byte counts only when the bitmap has an alpha plane: 0x7F... becomes
            // transparent and 0x80... opaque. Without a plane every pixel is opaque.
            const bool transparent = bitmap.hasAlpha() && argb >> 24 < 128;
            // Transparent pixels become 0 whatever colour they held.
            kept.setArgb(x, y, transparent ? 0 : argb | 0xFF000000);
        }
    }
    return kept;
}

// GIF files written byte by byte, for what no encoder writes. Image data is LZW with a code
// size of 8 and a clear code before the code table would need wider codes.
class GifFile {
public:
    // A global colour table of the given colours (0xRRGGBB), none when empty.
    GifFile(int width, int height, const std::vector<std::uint32_t>& table = {kBlack, kWhite}) {
        // GIF89a signature, then the screen width and height as little-endian words.
        bytes_ = {'G', 'I', 'F', '8', '9', 'a'};
        word(width);
        word(height);
        // The packed byte sets the global table flag 0x80 with the table's size bits; background
        // index and aspect follow as 0.
        bytes_.push_back(table.empty() ? 0 : std::uint8_t(0x80 | tableBits(table)));
        bytes_.insert(bytes_.end(), {0, 0});
        colours(table);
    }

    // The application name must be 11 bytes for the block length written here. A buffer-size
    // sub-block with id 2 comes before the loop sub-block with id 1, so a decoder has to walk the
    // sub-blocks to find the count.
    GifFile& loop(int count, std::string_view application = "NETSCAPE2.0") {
        bytes_.insert(bytes_.end(), {0x21, 0xFF, 11});
        bytes_.insert(bytes_.end(), application.begin(), application.end());
        bytes_.insert(bytes_.end(), {5, 2, 0, 0x10, 0, 0});  // a buffer size sub-block first
        bytes_.insert(bytes_.end(), {3, 1});
        word(count);
        bytes_.push_back(0);
        return *this;
    }

    // Disposal goes into bits 2 to 4 and the transparency flag into bit 0. control(1, 7, 2) writes
    // 0x05, a delay of 7 hundredths, and index 2. Without transparency the index byte is 0.
    GifFile& control(int disposal, int delay, int transparent = -1) {
        bytes_.insert(bytes_.end(), {0x21, 0xF9, 4});
        bytes_.push_back(std::uint8_t(disposal << 2 | (transparent >= 0 ? 1 : 0)));
        word(delay);
        bytes_.insert(bytes_.end(), {std::uint8_t(std::max(transparent, 0)), 0});
        return *this;
    }

    // An image whose indices are given in the order the file stores them.
    GifFile& image(int x, int y, int width, int height, const std::vector<std::uint8_t>& indices,
                   bool interlaced = false, const std::vector<std::uint32_t>& local = {}) {
        imageHeader(x, y, width, height, interlaced, local);
        return data(8, lzw(indices));
    }

    // Descriptor 0x2C, then x, y, width and height. The packed byte holds the local table flag and
    // size, and 0x40 for interlacing.
    GifFile& imageHeader(int x, int y, int width, int height, bool interlaced = false,
                         const std::vector<std::uint32_t>& local = {}) {
        bytes_.push_back(0x2C);
        for (int value : {x, y, width, height}) {
            word(value);
        }
        bytes_.push_back(
            std::uint8_t((local.empty() ? 0 : 0x80 | tableBits(local)) | (interlaced ? 0x40 : 0)));
        colours(local);
        return *this;
    }

    // An LZW code size and data, split into sub-blocks.
    GifFile& data(int codeSize, const std::vector<std::uint8_t>& lzwData) {
        bytes_.push_back(std::uint8_t(codeSize));
        for (std::size_t at = 0; at < lzwData.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, lzwData.size() - at);
            bytes_.push_back(std::uint8_t(length));
            bytes_.insert(bytes_.end(), lzwData.begin() + std::ptrdiff_t(at),
                          lzwData.begin() + std::ptrdiff_t(at + length));
        }
        bytes_.push_back(0);
        return *this;
    }

    std::size_t size() const { return bytes_.size(); }
    // The trailer goes onto a copy, so the builder can keep adding records. size() counts without
    // it, which the cut test uses to mark where an image's data ends.
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> file = bytes_;
        file.push_back(0x3B);
        return file;
    }

    static constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

    // 9-bit codes: clear, up to 254 literal indices, clear again, ..., end.
    static std::vector<std::uint8_t> lzw(const std::vector<std::uint8_t>& indices,
                                         bool withEnd = true) {
        std::vector<std::uint8_t> out;
        std::uint32_t pending = 0;
        int bits = 0;
        // Codes are packed least significant bit first. put(256) on an empty buffer writes 0x00
        // and keeps one pending bit set.
        auto put = [&](std::uint32_t code) {
            pending |= code << bits;
            for (bits += 9; bits >= 8; bits -= 8, pending >>= 8) {
                out.push_back(std::uint8_t(pending));
            }
        };
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (i % 254 == 0) {
                put(256);
            }
            put(indices[i]);
        }
        // Leaving out end code 257 builds data that just stops, for the truncation cases.
        if (withEnd) {
            put(257);
        }
        // The last partial byte is written with its high bits zero.
        if (bits > 0) {
            out.push_back(std::uint8_t(pending));
        }
        return out;
    }

private:
    // Low byte first: 8193 becomes 0x01, 0x20.
    void word(int value) {
        bytes_.push_back(std::uint8_t(value));
        bytes_.push_back(std::uint8_t(value >> 8));
    }

    static int tableBits(const std::vector<std::uint32_t>& table) {
        int bits = 0;
        // The smallest bits with 2 << bits >= size: 2 colours give 0, 4 give 1 and 16 give 3. A
        // single colour also gives 0, a table of two.
        while (std::size_t(2) << bits < table.size()) {
            ++bits;
        }
        return bits;
    }

    void colours(const std::vector<std::uint32_t>& table) {
        if (table.empty()) {
            return;
        }
        // The table is padded with black up to 2 << bits entries, as the size field declares.
        const std::size_t size = std::size_t(2) << tableBits(table);
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t rgb = i < table.size() ? table[i] : 0;
            bytes_.insert(bytes_.end(),
                          {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)});
        }
    }

    std::vector<std::uint8_t> bytes_;
};

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// The first control marks index 2 (blue) transparent with a 70 ms delay. The second uses disposal
// 6, which has no meaning. The third image has no control record of its own.
TEST(GifDecoder, ReadsImagesControlsAndLoops) {
    const std::vector<std::uint8_t> file =
        GifFile(4, 3, {kRed, kGreen, kBlue, GifFile::kWhite})
            .loop(3)
            .control(1, 7, 2)
            .image(0, 0, 2, 2, {0, 1, 2, 3})
            .control(6, 0)  // an undefined disposal
            .image(2, 1, 2, 2, {1, 1, 0, 0}, false, {GifFile::kWhite, kBlue})
            .image(1, 2, 3, 1, {1, 2, 3})  // no control: no delay, no transparency
            .bytes();
    const Decoded d = decode(file);
    ASSERT_TRUE(d.ok) << d.why;
    const DecodedImage& image = d.image;
    EXPECT_EQ(image.canvasWidth, 4);
    EXPECT_EQ(image.canvasHeight, 3);
    EXPECT_TRUE(image.hasLoopCount);
    EXPECT_EQ(image.loopCount, 3);
    ASSERT_EQ(image.frames.size(), 3u);

    const ImageFrame& first = image.frames[0];
    EXPECT_EQ(first.delayMs, 70);
    EXPECT_EQ(first.disposal, Disposal::Keep);
    EXPECT_EQ(first.blend, Blend::Over);
    EXPECT_TRUE(first.bitmap.hasAlpha());
    EXPECT_EQ(first.bitmap.argb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(first.bitmap.argb(1, 0), 0xFF00FF00u);
    // Pixel (0, 1) holds index 2 of the 2 x 2 indices {0, 1, 2, 3}, the transparent one.
    EXPECT_EQ(first.bitmap.argb(0, 1) >> 24, 0u) << "the transparent index";
    EXPECT_EQ(first.bitmap.argb(1, 1), 0xFFFFFFFFu);

    const ImageFrame& second = image.frames[1];
    // An unknown disposal value is kept as Unspecified rather than mapped to a known one.
    EXPECT_EQ(second.disposal, Disposal::Unspecified);
    EXPECT_EQ(second.offsetX, 2);
    EXPECT_EQ(second.offsetY, 1);
    EXPECT_FALSE(second.bitmap.hasAlpha());
    // Indices {1, 1, 0, 0} read from the local table {white, blue}: a blue top row and a white
    // bottom row.
    EXPECT_EQ(second.bitmap.argb(0, 0), 0xFF0000FFu) << "the local table";
    EXPECT_EQ(second.bitmap.argb(0, 1), 0xFFFFFFFFu);

    const ImageFrame& third = image.frames[2];
    // The previous control record does not carry over: no delay and no transparency.
    EXPECT_EQ(third.delayMs, 0);
    EXPECT_FALSE(third.bitmap.hasAlpha());
    EXPECT_EQ(third.bitmap.argb(2, 0), 0xFFFFFFFFu);

    // The still is the first image alone on the transparent screen.
    EXPECT_EQ(image.still.width(), 4);
    // The first image covers only (0, 0) to (1, 1) of the 4 x 3 screen; outside it the still stays
    // transparent.
    EXPECT_EQ(image.still.argb(1, 0), 0xFF00FF00u);
    EXPECT_EQ(image.still.argb(0, 1) >> 24, 0u);
    EXPECT_EQ(image.still.argb(3, 2) >> 24, 0u);
}

TEST(GifDecoder, ColourTablesFallBackAndIndicesBeyondThemAreBlack) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> global;
        std::vector<std::uint8_t> indices;
        int transparent;
        std::vector<std::uint32_t> argb;
    };
    // Without any table, indices 0 and 1 are black and white. Indices beyond a table, here 2, 200
    // and 255, are black. A transparent index beyond the table still makes its pixel transparent.
    const Case cases[] = {
        {"no table: black and white",
         {},
         {0, 1, 2, 200},
         -1,
         {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000}},
        {"indices beyond a two-colour table",
         {kRed, kGreen},
         {1, 0, 2, 255},
         -1,
         {0xFF00FF00, 0xFFFF0000, 0xFF000000, 0xFF000000}},
        {"a transparent index beyond the table",
         {kRed, kGreen},
         {0, 9, 1, 3},
         9,
         {0xFFFF0000, 0, 0xFF00FF00, 0xFF000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifFile file(4, 1, c.global);
        if (c.transparent >= 0) {
            file.control(0, 0, c.transparent);
        }
        const Decoded d = decode(file.image(0, 0, 4, 1, c.indices).bytes());
        ASSERT_TRUE(d.ok) << d.why;
        EXPECT_TRUE(d.image.frames.empty()) << "a single image is a still picture";
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t expected = c.argb[std::size_t(x)];
            const std::uint32_t actual = d.image.still.argb(x, 0);
            // An expected 0 marks a transparent pixel, so only its alpha byte is compared.
            EXPECT_EQ(expected == 0 ? actual >> 24 : actual, expected) << "pixel " << x;
        }
    }
}

TEST(GifDecoder, InterlacedRowsGoBackInPlace) {
    std::vector<std::uint32_t> greys;
    for (std::uint32_t i = 0; i < 16; ++i) {
        greys.push_back(i * 0x111111);
    }
    // Stored rows 0..9 of a 10-row image are the display rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    const Decoded d = decode(
        GifFile(1, 10, greys).image(0, 0, 1, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true).bytes());
    ASSERT_TRUE(d.ok) << d.why;
    // Greys are index * 0x111111, so each display row shows which stored row landed there: row 1
    // holds stored row 5.
    const std::uint32_t stored[] = {0, 5, 3, 6, 2, 7, 4, 8, 1, 9};
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(d.image.still.argb(0, y), 0xFF000000 | stored[y] * 0x111111) << "row " << y;
    }
}

TEST(GifDecoder, LoopExtensions) {
    struct Case {
        const char* what;
        std::optional<int> loop;
        std::string_view application;
        std::optional<int> expected;
    };
    // Both NETSCAPE2.0 and ANIMEXTS1.0 are read; another application's block is skipped as if
    // there were no loop. Each file holds two images so it is an animation.
    const Case cases[] = {
        {"NETSCAPE2.0", 5, "NETSCAPE2.0", 5},
        {"ANIMEXTS1.0 forever", 0, "ANIMEXTS1.0", 0},
        {"another application", 5, "XMPDataXMP\x01", std::nullopt},
        {"none", std::nullopt, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifFile file(1, 1);
        if (c.loop) {
            file.loop(*c.loop, c.application);
        }
        const Decoded d = decode(file.image(0, 0, 1, 1, {1}).image(0, 0, 1, 1, {0}).bytes());
        ASSERT_TRUE(d.ok) << d.why;
        expectLoop(d.image, c.expected);
    }
}

TEST(GifDecoder, FramesOutsideTheScreenAreKeptAndClipped) {
    // The 3 x 3 image at (1, 1) runs past the 2 x 2 screen, and the image at 65535 lies wholly
    // outside it. Both stay frames with their offsets.
    const Decoded d = decode(GifFile(2, 2, {kRed, kGreen})
                                 .image(1, 1, 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1})
                                 .image(65535, 65535, 1, 1, {0})
                                 .bytes());
    ASSERT_TRUE(d.ok) << d.why;
    ASSERT_EQ(d.image.frames.size(), 2u);
    EXPECT_EQ(d.image.frames[1].offsetX, 65535);
    EXPECT_EQ(d.image.still.width(), 2);
    EXPECT_EQ(d.image.still.argb(0, 0) >> 24, 0u);
    EXPECT_EQ(d.image.still.argb(1, 1), 0xFF00FF00u);
    const std::vector<Bitmap> shown = composeFrames(d.image);
    ASSERT_EQ(shown.size(), 2u);
    // The image outside the screen adds nothing, so the second canvas equals the still.
    EXPECT_TRUE(testing::sameVisiblePixels(shown[1], d.image.still));
}

TEST(GifDecoder, RefusesFilesOverTheLimitsOrWithoutImage) {
    const std::vector<std::uint8_t> fiveBlack(5);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Malformed or truncated input is expected to give a message containing "GIF: ". A 4096 x 4096
    // screen is accepted alone, but its pixels count against the limit, so even a 1 x 1 image is
    // refused. The last two data cases give 2 of 4 pixels with an end code and 3 of 4 without one.
    const Case cases[] = {
        {"nothing", {}, "GIF: "},
        {"a PNG signature", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "GIF: "},
        {"a header alone", {'G', 'I', 'F', '8', '9', 'a'}, "GIF: "},
        {"no image", GifFile(3, 3).bytes(), "no image"},
        {"a screen of 65535 x 65535", GifFile(65535, 65535).bytes(), "over the size limit"},
        {"a screen of 8193 x 1", GifFile(8193, 1).bytes(), "over the size limit"},
        {"a screen of 0 x 5", GifFile(0, 5).image(0, 0, 1, 5, fiveBlack).bytes(), "empty"},
        {"an image of 65535 x 65535",
         GifFile(1, 1).imageHeader(0, 0, 65535, 65535).data(8, {}).bytes(), "over the size limit"},
        {"an image beyond the pixels left by the screen",
         GifFile(4096, 4096).imageHeader(0, 0, 1, 1).data(8, GifFile::lzw({0})).bytes(),
         "over the pixel limit"},
        {"an image whose data ends early",
         GifFile(2, 2).imageHeader(0, 0, 2, 2).data(8, GifFile::lzw({0, 1})).bytes(), "GIF: "},
        {"an image without end code or enough data",
         GifFile(2, 2).imageHeader(0, 0, 2, 2).data(8, GifFile::lzw({0, 1, 1}, false)).bytes(),
         "GIF: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(c.bytes);
        EXPECT_FALSE(d.ok);
        EXPECT_NE(d.why.find(c.reason), std::string::npos) << d.why;
    }
}

TEST(GifDecoder, KeepsTheImagesCompletedBeforeDamage) {
    GifFile file(2, 1, {kRed, kGreen});
    file.image(0, 0, 2, 1, {0, 1}).image(0, 0, 2, 1, {1, 0});
    const std::size_t twoImages = file.size();
    // One of two indices followed by the end code; the image after this one is dropped with it.
    file.imageHeader(0, 0, 2, 1).data(8, GifFile::lzw({1}));  // one pixel short
    file.image(0, 0, 2, 1, {1, 1});                           // after the damage
    const Decoded d = decode(file.bytes());
    ASSERT_TRUE(d.ok) << d.why;
    ASSERT_EQ(d.image.frames.size(), 2u);
    EXPECT_EQ(d.image.frames[1].bitmap.argb(0, 0), 0xFF00FF00u);

    // Cut anywhere, a file keeps exactly the images whose data ended before the cut.
    const std::vector<std::uint8_t> whole = file.bytes();
    GifFile one(2, 1, {kRed, kGreen});
    one.image(0, 0, 2, 1, {0, 1});
    // Lengths below one.size() cut into the first image and must be refused. From one.size() one
    // image decodes, from twoImages two. The still is always the first image, red at (0, 0).
    for (std::size_t length = 0; length < twoImages + 2; ++length) {
        SCOPED_TRACE(length);
        const Decoded cut = decode(std::span(whole).first(length));
        const std::size_t complete = length >= twoImages ? 2 : length >= one.size() ? 1 : 0;
        ASSERT_EQ(cut.ok, complete > 0) << cut.why;
        if (cut.ok) {
            EXPECT_EQ(imageCount(cut.image), complete);
            EXPECT_EQ(cut.image.still.argb(0, 0), 0xFFFF0000u);
        }
    }
}

TEST(GifDecoder, CorpusFilesCutShortDoNotBreakIt) {
    for (const testing::CorpusEntry& entry : testing::corpusEntries("gif/")) {
        const std::vector<std::uint8_t> whole =
            testing::readFile(testing::corpusFolder() / entry.path);
        // Only files of 4096 bytes or less are cut, which keeps the number of decodes small.
        if (whole.size() > 4096) {
            continue;  // the small files cover every kind of record
        }
        SCOPED_TRACE(entry.path);
        // Every length through the header, tables and first records; a sample of the rest.
        for (std::size_t length = 0; length < whole.size(); length += length < 256 ? 1 : 5) {
            const Decoded cut = decode(std::span(whole).first(length));
            if (cut.ok) {
                // Any decoded result must have a still the size of its screen, however short the
                // input.
                EXPECT_EQ(cut.image.still.width(), cut.image.canvasWidth);
                EXPECT_EQ(cut.image.still.height(), cut.image.canvasHeight);
            } else {
                EXPECT_FALSE(cut.why.empty());
            }
        }
    }
}

TEST(GifEncoder, PicturesOfFewColoursComeBackExactly) {
    struct Case {
        const char* what;
        Bitmap bitmap;
    };
    const Case cases[] = {
        {"256 opaque colours", picture(16, 16, false,
                                       [](int x, int y) {
                                           // 16 * y + x takes each value from 0 to 255 once, so
                                           // exactly 256 colours fill the table.
                                           const std::uint32_t k = std::uint32_t(16 * y + x);
                                           return 0xFF000000 | k << 16 | (255 - k) << 8 | k * 7;
                                       })},
        {"255 colours and transparency",
         picture(32, 16, true,
                 [](int x, int y) {
                     const std::uint32_t i = std::uint32_t(32 * y + x), k = i % 255;
                     // i % 255 gives at most 255 colours, leaving one table entry for the
                     // transparent pixels at every seventh position.
                     return i % 7 == 0 ? 0x00123456 : 0xFF000000 | k << 16 | k * 3 << 8 | 99;
                 })},
        {"alpha 127 is transparent, 128 opaque",
         picture(4, 1, true,
                 [](int x, int) {
                     // The alpha boundary: 0x7F... must come back transparent and 0x80... opaque.
                     constexpr std::uint32_t argb[] = {0x7FFF0000, 0x80FF0000, 0xFF00FF00, 0};
                     return argb[x];
                 })},
        {"alpha bytes of a bitmap without alpha plane",
         picture(3, 2, false, [](int x, int y) { return std::uint32_t(x * 0x40 + y * 0x4000); })},
        {"all transparent", picture(5, 3, true, [](int, int) { return 0x00FFFFFFu; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::vector<std::uint8_t>> gif = encodeGif(c.bitmap);
        ASSERT_TRUE(gif.has_value());
        ASSERT_GE(gif->size(), 6u);
        EXPECT_EQ(std::string(gif->begin(), gif->begin() + 6), "GIF89a");
        const Decoded d = decode(*gif);
        ASSERT_TRUE(d.ok) << d.why;
        EXPECT_TRUE(d.image.frames.empty());
        EXPECT_FALSE(d.image.hasLoopCount);
        EXPECT_TRUE(testing::sameVisiblePixels(d.image.still, asGifKeepsIt(c.bitmap)));
    }
}

TEST(GifEncoder, PhotoLikePicturesComeBackClose) {
    // Red runs along x and green down y, with blue x * y / 255, so the picture holds far more than
    // 256 colours.
    const Bitmap photo = picture(256, 256, false, [](int x, int y) {
        const std::uint32_t b = std::uint32_t(x * y / 255);
        return 0xFF000000 | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | b;
    });
    const std::optional<std::vector<std::uint8_t>> gif = encodeGif(photo);
    ASSERT_TRUE(gif.has_value());
    const Decoded d = decode(*gif);
    ASSERT_TRUE(d.ok) << d.why;
    ASSERT_EQ(d.image.still.width(), 256);
    ASSERT_EQ(d.image.still.height(), 256);
    double total = 0;
    int worst = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t* a = d.image.still.pixel(x, y);
            const std::uint8_t* e = photo.pixel(x, y);
            // The source has no alpha plane, so every pixel must come back opaque.
            EXPECT_EQ(a[3], 255);
            for (int c = 0; c < 3; ++c) {
                const int error = std::abs(a[c] - e[c]);
                total += error;
                worst = std::max(worst, error);
            }
        }
    }
    // 256 entries over this plane of 65536 colours leave cells of about 16 x 16 levels.
    const double mean = total / (3 * 256 * 256);
    // Cells of about 16 levels per side give a mean error near a quarter of a cell; the bounds
    // allow that with some room.
    EXPECT_LT(mean, 4.0);
    EXPECT_LT(worst, 24);
}

TEST(GifEncoder, RefusesAnEmptyBitmap) {
    // A default bitmap has no pixels and gives no file.
    EXPECT_FALSE(encodeGif(Bitmap()).has_value());
}

}  // namespace
}  // namespace tandel
