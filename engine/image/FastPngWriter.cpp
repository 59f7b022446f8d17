/*
 * Builds a PNG in memory from the top-left part of a bitmap. Each BGRA row becomes a sub-filtered
 * RGB or RGBA row in one large buffer. deflateInPieces compresses that buffer at zlib's fastest
 * level. The file is the signature, IHDR, one IDAT chunk per compressed part, then IEND.
 */
#include "FastPngWriter.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "LargeBuffer.h"
#include "PayloadDeflate.h"
#include "PngChunks.h"

namespace tandel {
namespace {

constexpr std::uint8_t kSubFilter = 1;

// One row as PNG stores it: the filter byte, then R, G, B (and A), each minus the same byte of
// the pixel on its left.
void filterRow(const std::uint8_t* bgra, int width, std::size_t channels, std::uint8_t* out) {
    *out++ = kSubFilter;
    std::uint8_t left[4] = {0, 0, 0, 0};
    for (int x = 0; x < width; ++x, bgra += 4, out += channels) {
        // Bitmap bytes are B, G, R, A but PNG stores R, G, B, A. Without alpha the fourth byte is
        // never written.
        const std::uint8_t pixel[4] = {bgra[2], bgra[1], bgra[0], bgra[3]};
        for (std::size_t c = 0; c < channels; ++c) {
            // The subtraction wraps modulo 256, so red 10 after red 200 is stored as 66. The first
            // pixel of a row is taken against zero.
            out[c] = std::uint8_t(pixel[c] - left[c]);
            left[c] = pixel[c];
        }
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> writeFastPng(const Bitmap& bitmap, int width, int height,
                                                      bool withAlpha) {
    if (width <= 0 || height <= 0 || width > bitmap.width() || height > bitmap.height()) {
        return std::nullopt;
    }
    const std::size_t channels = withAlpha ? 4 : 3;
    // A 100-pixel RGB row takes 1 + 300 = 301 bytes.
    const std::size_t rowBytes = 1 + channels * std::size_t(width);
    const std::size_t size = rowBytes * std::size_t(height);
    std::shared_ptr<std::uint8_t[]> filtered;
    try {
        filtered = allocateLargeBlock(size, false);  // every byte is written
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    for (int y = 0; y < height; ++y) {
        filterRow(bitmap.row(y), width, channels, filtered.get() + std::size_t(y) * rowBytes);
    }

    std::vector<std::uint8_t> png(kPngSignature.begin(), kPngSignature.end());
    std::vector<std::uint8_t> header;
    appendBigEndian32(header, std::uint32_t(width));
    appendBigEndian32(header, std::uint32_t(height));
    // 8 bits a sample, RGB (2) or RGBA (6), deflate, adaptive filtering, not interlaced.
    header.insert(header.end(), {8, std::uint8_t(withAlpha ? 6 : 2), 0, 0, 0});
    // Running out of memory while appending a chunk becomes a false result instead of an
    // exception.
    auto append = [&](std::string_view type, std::span<const std::uint8_t> data) {
        try {
            appendPngChunk(png, type, data);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    };
    // The chain stops at the first failing chunk or piece, and then nothing is returned.
    const bool written =
        append("IHDR", header) &&
        deflateInPieces(std::span(filtered.get(), size), Z_BEST_SPEED,
                        [&](std::span<const std::uint8_t> part) { return append("IDAT", part); }) &&
        append("IEND", {});
    if (!written) {
        return std::nullopt;
    }
    return png;
}

}  // namespace tandel
