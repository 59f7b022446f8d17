// The payload's zlib stream: small payloads exactly as zlib's compress makes them, large ones
// compressed in pieces at once, and either read back by our reader and by zlib's uncompress.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <optional>
#include <random>

#include "PayloadDeflate.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "SkinFileReader.h"
#include "SkinInfo.h"
#include "TestFiles.h"
#include "WorkProgress.h"

namespace tandel {
namespace {

// Case sizes are written in kMiB; the case named "one byte over 1 MiB: a last piece of one byte"
// and the part counts below hold only with kParallelBlockSize equal to kMiB.
constexpr std::size_t kMiB = std::size_t(1) << 20;

// Runs of repeated text between runs of noise: compressible, with matches across every piece
// boundary that independent pieces must do without.
std::vector<std::uint8_t> mixedBytes(std::size_t size) {
    // The generator is seeded with 7, so every call with the same size returns the same bytes and
    // a failure repeats.
    std::vector<std::uint8_t> bytes(size);
    std::mt19937 random(7);
    const char text[] = "澜石输入法皮肤 background 9 stretch tile ";
    for (std::size_t i = 0; i < size; ++i) {
        // Blocks of 40000 bytes cycle text, text, noise: i = 85000 lies in block 2 and is noise,
        // while i = 125000 lies in block 3 and is text again.
        const bool noise = (i / 40000) % 3 == 2;
        // sizeof text - 1 leaves out the array's closing zero, so the repeated text never carries
        // a zero byte.
        bytes[i] = noise ? std::uint8_t(random()) : std::uint8_t(text[i % (sizeof text - 1)]);
    }
    return bytes;
}

std::vector<std::uint8_t> compressedByZlib(const std::vector<std::uint8_t>& payload) {
    // compressBound gives the largest stream compress can make; compress then lowers size to what
    // it wrote, and resize trims the rest.
    uLongf size = compressBound(uLong(payload.size()));
    std::vector<std::uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, payload.data(), uLong(payload.size())), Z_OK);
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> uncompressedByZlib(const std::vector<std::uint8_t>& stream,
                                             std::size_t size) {
    // One spare byte means output longer than the expected size shows up as a wrong length instead
    // of fitting exactly, and an empty payload still gets a one-byte buffer.
    std::vector<std::uint8_t> out(size + 1);
    uLongf produced = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &produced, stream.data(), uLong(stream.size())), Z_OK);
    out.resize(produced);
    return out;
}

// The whole stream deflatePayload hands on, and how many parts it came in.
struct CollectedStream {
    // Every part, appended in the order the sink received it.
    std::vector<std::uint8_t> bytes;
    int parts = 0;
};

std::optional<CollectedStream> deflatedPayload(const std::vector<std::uint8_t>& payload,
                                               WorkProgress* progress = nullptr) {
    CollectedStream stream;
    // The sink always accepts, so a false result here comes from deflatePayload itself and yields
    // nullopt.
    const bool done = deflatePayload(
        payload,
        [&](std::span<const std::uint8_t> part) {
            stream.bytes.insert(stream.bytes.end(), part.begin(), part.end());
            ++stream.parts;
            return true;
        },
        progress);
    return done ? std::optional(std::move(stream)) : std::nullopt;
}

// What our reader inflates the stream to, behind a header that states the payload's size.
std::vector<std::uint8_t> inflatedByOurReader(const std::vector<std::uint8_t>& stream,
                                              std::size_t size) {
    SkinFileHeader header{};
    // Only payloadSize is set; the rest of the header stays zero.
    header.payloadSize = std::uint32_t(size);
    // The stream follows header-sized room, laid out as in a skin file, and inflateSkinStream is
    // given both the bytes and the header.
    std::vector<std::uint8_t> file(sizeof header);
    file.insert(file.end(), stream.begin(), stream.end());
    std::vector<std::uint8_t> payload;
    std::string why;
    EXPECT_TRUE(inflateSkinStream(file, header, payload, &why)) << why;
    return payload;
}

TEST(PayloadDeflateTest, EveryReaderInflatesTheStreamToThePayload) {
    struct Case {
        const char* what;
        std::size_t size;
        bool asCompressMakesIt;
    };
    // Payloads of at most 1 MiB must equal compress's output exactly; larger ones come in pieces
    // and differ from it.
    const Case cases[] = {
        {"a few bytes", 5, true},
        {"a new skin's size", 60000, true},
        {"just 1 MiB", kMiB, true},
        {"one byte over 1 MiB: a last piece of one byte", kMiB + 1, false},
        {"whole pieces only", 3 * kMiB, false},
        {"many pieces and a partial one", 9 * kMiB + 12345, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> payload = mixedBytes(c.size);
        WorkProgress progress;
        const std::optional<CollectedStream> collected = deflatedPayload(payload, &progress);
        ASSERT_TRUE(collected.has_value());
        const std::vector<std::uint8_t>& stream = collected->bytes;
        // Progress ends at exactly 1.0 after a successful run.
        EXPECT_EQ(progress.fraction(), 1.0);
        EXPECT_EQ(stream == compressedByZlib(payload), c.asCompressMakesIt);
        // Both zlib's uncompress and our own reader must give back the payload.
        EXPECT_EQ(uncompressedByZlib(stream, c.size), payload);
        EXPECT_EQ(inflatedByOurReader(stream, c.size), payload);
        // The pieces cost little of the ratio: within 1 % of one piece's stream.
        EXPECT_LT(stream.size(), compressedByZlib(payload).size() * 101 / 100 + 64);
        // Handed on as it is made: the zlib header, each piece, the Adler-32.
        const std::size_t pieces = (c.size + kParallelBlockSize - 1) / kParallelBlockSize;
        // The header, each piece and the Adler-32 arrive as separate parts: 9 MiB + 12345 bytes
        // makes 10 pieces and so 12 parts, while a single-part case is one call.
        EXPECT_EQ(collected->parts, c.asCompressMakesIt ? 1 : int(pieces) + 2);
    }
}

TEST(PayloadDeflateTest, PiecesAtAnyLevelAreOneZlibStream) {
    struct Case {
        const char* what;
        int level;
        std::size_t size;
        std::uint8_t header[2];  // as zlib's compress2 writes it at the level
    };
    // The expected header bytes are the ones compress2 writes at each level; zero bytes of input
    // must still yield a complete stream.
    const Case cases[] = {
        {"fastest, several pieces", Z_BEST_SPEED, 3 * kMiB + 7, {0x78, 0x01}},
        {"fastest, less than a piece", Z_BEST_SPEED, 1000, {0x78, 0x01}},
        {"level 4", 4, 2 * kMiB, {0x78, 0x5E}},
        {"the default", Z_DEFAULT_COMPRESSION, 2 * kMiB, {0x78, 0x9C}},
        {"smallest", Z_BEST_COMPRESSION, 2 * kMiB, {0x78, 0xDA}},
        {"nothing at all", Z_BEST_SPEED, 0, {0x78, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> data = mixedBytes(c.size);
        std::vector<std::uint8_t> stream;
        ASSERT_TRUE(deflateInPieces(data, c.level, [&](std::span<const std::uint8_t> part) {
            stream.insert(stream.end(), part.begin(), part.end());
            return true;
        }));
        // Guards the two index reads below, since even empty input must produce the zlib header.
        ASSERT_GE(stream.size(), 2u);
        EXPECT_EQ(stream[0], c.header[0]);
        EXPECT_EQ(stream[1], c.header[1]);
        EXPECT_EQ(uncompressedByZlib(stream, c.size), data);
    }
}

TEST(PayloadDeflateTest, NothingIsHandedOnAfterTheSinkRefused) {
    struct Case {
        const char* what;
        std::size_t size;
        int refusedPart;  // counted from 1
    };
    // For 5 MiB the parts are the header (1), five pieces (2 to 6) and the Adler-32 (7), so each
    // point of refusal is covered.
    const Case cases[] = {
        {"one piece", 60000, 1},
        {"the zlib header", 5 * kMiB, 1},
        {"a piece in the middle", 5 * kMiB, 3},
        {"the Adler-32", 5 * kMiB, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int parts = 0;
        EXPECT_FALSE(deflatePayload(mixedBytes(c.size), [&](std::span<const std::uint8_t>) {
            // Accepts parts until the refusedPart-th call, which returns false; parts ending equal
            // to refusedPart shows that no later call came.
            return ++parts < c.refusedPart;
        }));
        EXPECT_EQ(parts, c.refusedPart);
    }
}

TEST(PayloadDeflateTest, ANewSkinsFileIsWhatCompressMakesOfItsPayload) {
    testing::TemporaryFolder folder;
    SkinDocument document;
    ASSERT_EQ(applySkinInfo(document.header, {u"澜石", u"作者", u"a@b.com", u""}), "");
    ASSERT_TRUE(document.saveToFile(folder / "new.tdskn"));
    const std::vector<std::uint8_t> payload(document.payload().begin(), document.payload().end());
    // The payload is small enough that no pieces are made, so the file must hold compress's
    // stream.
    ASSERT_LE(payload.size(), kParallelThreshold);

    // The expected file is the header's raw bytes followed by compress's output for the payload.
    std::vector<std::uint8_t> expected(sizeof document.header);
    std::memcpy(expected.data(), &document.header, sizeof document.header);
    const std::vector<std::uint8_t> stream = compressedByZlib(payload);
    expected.insert(expected.end(), stream.begin(), stream.end());
    EXPECT_EQ(testing::readFile(folder / "new.tdskn"), expected);
}

TEST(PayloadDeflateTest, ALargeSkinOpensAgainWithEveryPicture) {
    testing::TemporaryFolder folder;
    SkinDocument saved;
    // Noise does not compress: the payload stays larger than a piece.
    for (int slot : {9, 10, 26}) {
        const std::filesystem::path path = folder / (std::to_string(slot) + ".png");
        testing::writeFile(path, testing::photoPngBytes(800, 600, slot));
        saved.importPicture(slot, path);
    }
    // Giving custom picture 0 a size lets slot 26 take part in the payload.
    saved.comboH.customPictures[0].width = 800;
    saved.comboH.customPictures[0].height = 600;
    ASSERT_EQ(applySkinInfo(saved.header, {u"重", u"作者", u"a@b.com", u""}), "");
    ASSERT_TRUE(saved.saveToFile(folder / "large.tdskn"));
    // The payload is more than two pieces' worth, so the saved stream was made in pieces.
    ASSERT_GT(saved.payloadSize, 2 * kParallelBlockSize);

    SkinDocument opened;
    ASSERT_TRUE(opened.loadFromFile(folder / "large.tdskn"));
    // Lays the opened document out again; its payload must then match the saved one byte for byte.
    opened.layOut();
    EXPECT_TRUE(std::ranges::equal(opened.payload(), saved.payload()));
}

}  // namespace
}  // namespace tandel
