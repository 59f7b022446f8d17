// PNG and animated PNG files built chunk by chunk for the PNG tests, so that single chunks can
// be left out, repeated, reordered or damaged.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tandel::testing {

// damagedCrc writes the bitwise complement of the right CRC, so that chunk's check always fails.
// type is written as given, with no length check.
struct TestChunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool damagedCrc = false;
};

// Writes the low `bytes` bytes of value, most significant first: 0x0102 with bytes = 2 gives 01
// 02.
inline void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes = 4) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out.push_back(std::uint8_t(value >> shift));
    }
}

inline std::vector<std::uint8_t> pngFile(const std::vector<TestChunk>& chunks) {
    // The fixed eight-byte PNG signature.
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const TestChunk& chunk : chunks) {
        // The length counts only the data, not the type or the CRC.
        putBigEndian(out, std::uint32_t(chunk.data.size()));
        // The CRC starts after the length field.
        const std::size_t start = out.size();
        out.insert(out.end(), chunk.type.begin(), chunk.type.end());
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        // The CRC covers the type and the data.
        const auto crc = std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start)));
        putBigEndian(out, chunk.damagedCrc ? ~crc : crc);
    }
    return out;
}

inline TestChunk ihdrChunk(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth = 8,
                           std::uint8_t colourType = 6) {
    TestChunk chunk{"IHDR", {}};
    putBigEndian(chunk.data, width);
    putBigEndian(chunk.data, height);
    // Compression, filter and interlace methods are all 0, which makes 13 data bytes.
    chunk.data.insert(chunk.data.end(), {bitDepth, colourType, 0, 0, 0});
    return chunk;
}

inline std::vector<std::uint8_t> zlibStream(const std::vector<std::uint8_t>& raw) {
    // compressBound is zlib's worst-case output size. compress lowers size to the bytes written,
    // and resize trims to that.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> out(size);
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

// The zlib stream of width x height RGBA pixels of one colour (0xRRGGBBAA), rows unfiltered.
inline std::vector<std::uint8_t> solidImageData(int width, int height, std::uint32_t rgba) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Filter type 0 for every row, so the stored bytes are the pixels themselves.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            // Big-endian, so each pixel's bytes come out in the order RR GG BB AA.
            putBigEndian(raw, rgba);
        }
    }
    return zlibStream(raw);
}

// The frame count, then the play count, each as four big-endian bytes.
inline TestChunk actlChunk(std::uint32_t frames, std::uint32_t plays) {
    TestChunk chunk{"acTL", {}};
    putBigEndian(chunk.data, frames);
    putBigEndian(chunk.data, plays);
    return chunk;
}

// Fields in the order fctlChunk writes them. The default delay is 1/10.
struct FrameControl {
    std::uint32_t sequence = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint16_t delayNum = 1;
    std::uint16_t delayDen = 10;
    std::uint8_t disposeOp = 0;
    std::uint8_t blendOp = 0;
};

inline TestChunk fctlChunk(const FrameControl& f) {
    TestChunk chunk{"fcTL", {}};
    // Five four-byte fields, then two two-byte delays and two single bytes: 26 bytes in all.
    for (std::uint32_t v : {f.sequence, f.width, f.height, f.x, f.y}) {
        putBigEndian(chunk.data, v);
    }
    putBigEndian(chunk.data, f.delayNum, 2);
    putBigEndian(chunk.data, f.delayDen, 2);
    chunk.data.push_back(f.disposeOp);
    chunk.data.push_back(f.blendOp);
    return chunk;
}

inline TestChunk fdatChunk(std::uint32_t sequence, const std::vector<std::uint8_t>& data) {
    TestChunk chunk{"fdAT", {}};
    // fdAT data begins with the four-byte sequence number.
    putBigEndian(chunk.data, sequence);
    chunk.data.insert(chunk.data.end(), data.begin(), data.end());
    return chunk;
}

}  // namespace tandel::testing
