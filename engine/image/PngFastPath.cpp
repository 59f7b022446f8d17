#include "PngFastPath.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "PngChunks.h"

namespace tandel {
namespace {

// libpng's side limits are wider than ours, so a side within ours never meets them.
static_assert(kMaxImageSide <= PNG_USER_WIDTH_MAX && kMaxImageSide <= PNG_USER_HEIGHT_MAX);

struct RgbHeader {
    std::uint32_t width;
    std::uint32_t height;
    std::size_t channels;  // 3 for RGB, 4 for RGBA
};

// The chunk at position when it lies inside the bytes and its type is four letters, as libpng
// requires.
std::optional<PngChunk> chunkAt(std::span<const std::uint8_t> bytes, std::size_t position) {
    std::optional<PngChunk> chunk = pngChunkAt(bytes, position);
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (chunk && !std::all_of(chunk->type.begin(), chunk->type.end(), isLetter)) {
        return std::nullopt;
    }
    return chunk;
}

// The IHDR fields of an image this decoder takes. Sides over the size limit are left to the
// libpng path, which refuses them in its own words.
std::optional<RgbHeader> readHeader(const PngChunk& ihdr) {
    if (ihdr.type != "IHDR" || ihdr.data.size() != 13 || !pngChunkCrcMatches(ihdr)) {
        return std::nullopt;
    }
    const std::uint8_t* fields = ihdr.data.data();
    const std::uint32_t width = readBigEndian32(fields);
    const std::uint32_t height = readBigEndian32(fields + 4);
    const std::uint8_t depth = fields[8], colourType = fields[9];
    // Compression, filter method and interlacing are all 0 in such an image.
    if (depth != 8 || (colourType != 2 && colourType != 6) || fields[10] != 0 || fields[11] != 0 ||
        fields[12] != 0 || !withinPictureLimits(width, height)) {
        return std::nullopt;
    }
    return RgbHeader{width, height, colourType == 6 ? 4u : 3u};
}

// The zlib stream: the data of the IDAT chunks that follow each other, joined into joined when
// there are several. Nothing when a chunk before them changes what libpng does: a critical
// one (a palette, a second IHDR, IEND, one libpng does not know) or tRNS on RGB.
std::optional<std::span<const std::uint8_t>> imageStream(std::span<const std::uint8_t> bytes,
                                                         std::size_t position,
                                                         const RgbHeader& header,
                                                         std::vector<std::uint8_t>& joined) {
    std::optional<PngChunk> chunk;
    while ((chunk = chunkAt(bytes, position)) && chunk->type != "IDAT") {
        const bool critical = (chunk->type[0] & 0x20) == 0;
        if (critical || (chunk->type == "tRNS" && header.channels == 3)) {
            return std::nullopt;
        }
        position += 12 + chunk->data.size();
    }
    std::vector<std::span<const std::uint8_t>> parts;
    for (; chunk && chunk->type == "IDAT"; chunk = chunkAt(bytes, position)) {
        if (!pngChunkCrcMatches(*chunk)) {
            return std::nullopt;
        }
        parts.push_back(chunk->data);
        position += 12 + chunk->data.size();
    }
    if (parts.size() <= 1) {
        return parts.empty() ? std::nullopt : std::optional(parts[0]);
    }
    std::size_t size = 0;
    for (const std::span<const std::uint8_t>& part : parts) {
        size += part.size();
    }
    joined.clear();
    joined.reserve(size);
    for (const std::span<const std::uint8_t>& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return std::span<const std::uint8_t>(joined);
}

// The filtered rows: the stream inflated into rows, when it gives exactly size bytes. libdeflate
// takes a few codes zlib refuses and no encoder writes (length codes 286 and 287, distance codes
// 30 and 31); a file with them decodes here where libpng would refuse it.
bool inflateRows(libdeflate_decompressor* inflater, std::span<const std::uint8_t> stream,
                 std::size_t size, std::vector<std::uint8_t>& rows) {
    // zlib under libpng keeps only the window the stream's header declares and refuses a match
    // reaching further back; libdeflate does not look. Rows that fit the window cannot do so.
    if (stream.empty()) {
        return false;
    }
    const int windowBits = (stream[0] >> 4) + 8;
    if (windowBits < 15 && size > std::size_t(1) << windowBits) {
        return false;
    }
    try {
        if (rows.size() < size) {
            rows.resize(size);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return inflater != nullptr &&
           libdeflate_zlib_decompress(inflater, stream.data(), stream.size(), rows.data(), size,
                                      nullptr) == LIBDEFLATE_SUCCESS;
}

// What each decoding thread keeps from one picture to the next: its inflater, and buffers, since
// memory touched for the first time costs a page fault for every 4 KB, more than inflating into
// it. Buffers grown beyond a few pictures' worth are let go after the picture.
struct Scratch {
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater{
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor};
    std::vector<std::uint8_t> joined;
    std::vector<std::uint8_t> rows;

    void trim() {
        constexpr std::size_t kKept = std::size_t(8) << 20;
        for (std::vector<std::uint8_t>* buffer : {&joined, &rows}) {
            if (buffer->capacity() > kKept) {
                std::vector<std::uint8_t>().swap(*buffer);
            }
        }
    }
};

std::uint8_t paeth(int left, int above, int aboveLeft) {
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left), toAbove = std::abs(estimate - above),
              toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) {
        return std::uint8_t(left);
    }
    return std::uint8_t(toAbove <= toAboveLeft ? above : aboveLeft);
}

// Undoes a row's filter in place; above is the unfiltered row before it (zeros for the first).
// False for a filter type PNG does not define.
template <std::size_t Bpp>
bool unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above,
                 std::size_t size) {
    switch (filter) {
        case 0: return true;
        case 1:
            for (std::size_t i = Bpp; i < size; ++i) {
                row[i] = std::uint8_t(row[i] + row[i - Bpp]);
            }
            return true;
        case 2:
            for (std::size_t i = 0; i < size; ++i) {
                row[i] = std::uint8_t(row[i] + above[i]);
            }
            return true;
        case 3:
            for (std::size_t i = 0; i < Bpp; ++i) {
                row[i] = std::uint8_t(row[i] + (above[i] >> 1));
            }
            for (std::size_t i = Bpp; i < size; ++i) {
                row[i] = std::uint8_t(row[i] + ((row[i - Bpp] + above[i]) >> 1));
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < Bpp; ++i) {
                row[i] = std::uint8_t(row[i] + above[i]);
            }
            for (std::size_t i = Bpp; i < size; ++i) {
                row[i] = std::uint8_t(row[i] + paeth(row[i - Bpp], above[i], above[i - Bpp]));
            }
            return true;
        default: return false;
    }
}

// Unfilters the inflated rows and writes them to the bitmap as B, G, R, A.
template <std::size_t Channels>
bool unfilterToBgra(std::uint8_t* rows, Bitmap& bitmap) {
    const std::size_t width = std::size_t(bitmap.width()), rowBytes = Channels * width;
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    const std::uint8_t* above = zeros.data();
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* row = rows + std::size_t(y) * (rowBytes + 1);
        if (!unfilterRow<Channels>(row[0], row + 1, above, rowBytes)) {
            return false;
        }
        above = row + 1;
        std::uint8_t* out = bitmap.row(y);
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* pixel = above + Channels * x;
            out[4 * x] = pixel[2];
            out[4 * x + 1] = pixel[1];
            out[4 * x + 2] = pixel[0];
            out[4 * x + 3] = Channels == 4 ? pixel[3] : 0xFF;
        }
    }
    return true;
}

}  // namespace

bool decodeCommonPng(std::span<const std::uint8_t> bytes, Bitmap& out) {
    if (bytes.size() < kPngSignature.size() ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
        return false;
    }
    const std::optional<PngChunk> ihdr = chunkAt(bytes, kPngSignature.size());
    const std::optional<RgbHeader> header = ihdr ? readHeader(*ihdr) : std::nullopt;
    if (!header) {
        return false;
    }
    thread_local Scratch scratch;
    const std::optional<std::span<const std::uint8_t>> stream =
        imageStream(bytes, kPngSignature.size() + 12 + ihdr->data.size(), *header, scratch.joined);
    const std::size_t rowBytes = header->channels * header->width;
    const bool inflated =
        stream && inflateRows(scratch.inflater.get(), *stream, (rowBytes + 1) * header->height,
                              scratch.rows);
    std::optional<Bitmap> bitmap =
        inflated ? Bitmap::createToOverwrite(int(header->width), int(header->height))
                 : std::nullopt;
    const bool unfiltered =
        bitmap && (header->channels == 4 ? unfilterToBgra<4>(scratch.rows.data(), *bitmap)
                                         : unfilterToBgra<3>(scratch.rows.data(), *bitmap));
    scratch.trim();
    if (!unfiltered) {
        return false;
    }
    bitmap->setHasAlpha(header->channels == 4);
    out = std::move(*bitmap);
    return true;
}

}  // namespace tandel
