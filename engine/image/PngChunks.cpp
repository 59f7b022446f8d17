/*
 * Reads and writes the length, type, data and CRC framing of PNG chunks over byte spans.
 * pngChunkAt checks that one chunk's twelve framing bytes and its data fit the span, and
 * readPngChunks walks chunks one after another from the signature, adding the CRC check, until
 * IEND. appendPngChunk writes the same layout. Returned chunks point into the input bytes, so they
 * are usable only while those bytes are.
 */
#include "PngChunks.h"

#include <zlib.h>

#include <algorithm>

#include "Refusal.h"

namespace tandel {

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(std::uint8_t(value >> shift));
    }
}

std::uint16_t readBigEndian16(const std::uint8_t* bytes) {
    return std::uint16_t(bytes[0] << 8 | bytes[1]);
}

std::uint32_t readBigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

std::optional<PngChunk> pngChunkAt(std::span<const std::uint8_t> bytes, std::size_t position) {
    // The position test comes first so the subtraction cannot wrap; 12 bytes are length, type and
    // CRC around empty data.
    if (position > bytes.size() || bytes.size() - position < 12) {
        return std::nullopt;
    }
    const std::size_t left = bytes.size() - position;
    const std::uint8_t* header = bytes.data() + position;
    const std::uint32_t length = readBigEndian32(header);
    // left is at least 12 here, so left - 12 cannot wrap; with 100 bytes left, data may be up to
    // 88 bytes.
    if (length > kMaxChunkLength || length > left - 12) {
        return std::nullopt;
    }
    return PngChunk{std::string_view(reinterpret_cast<const char*>(header + 4), 4),
                    bytes.subspan(position + 8, length)};
}

bool pngChunkCrcMatches(const PngChunk& chunk) {
    const auto* typeAndData = reinterpret_cast<const std::uint8_t*>(chunk.type.data());
    // The type's four bytes sit just before the data, so one CRC over size + 4 bytes from the type
    // covers both; the stored CRC follows the data, inside the bytes as pngChunkAt checked.
    return std::uint32_t(crc32(0, typeAndData, uInt(chunk.data.size() + 4))) ==
           readBigEndian32(chunk.data.data() + chunk.data.size());
}

bool readPngChunks(std::span<const std::uint8_t> bytes, std::vector<PngChunk>& chunks,
                   std::string* why) {
    chunks.clear();
    if (bytes.size() < kPngSignature.size() ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
        return refuse(why, "PNG: no PNG signature");
    }
    std::size_t position = kPngSignature.size();
    for (;;) {
        // Each chunk taken ends inside the bytes, so position never passes bytes.size() and this
        // cannot wrap.
        if (bytes.size() - position < 12) {
            return refuse(why, "PNG: the file ends before IEND");
        }
        const std::optional<PngChunk> chunk = pngChunkAt(bytes, position);
        if (!chunk) {
            return refuse(why, "PNG: a chunk runs past the end of the file");
        }
        if (!pngChunkCrcMatches(*chunk)) {
            return refuse(why, "PNG: chunk CRC mismatch");
        }
        chunks.push_back(*chunk);
        position += 12 + chunk->data.size();
        if (chunk->type == "IEND") {
            return true;
        }
    }
}

void appendPngChunk(std::vector<std::uint8_t>& out, std::string_view type,
                    std::span<const std::uint8_t> data) {
    appendBigEndian32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and data inserted after start, not the length field.
    appendBigEndian32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace tandel
