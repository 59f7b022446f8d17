/*
 * Turns the chunk list of an animated PNG into an ApngAnimation, then decodes each of its frames
 * into a bitmap. readApngAnimation walks the chunks once. It checks the IHDR, a single acTL placed
 * before IDAT, and the one sequence number shared by fcTL and fdAT. For each frame it collects
 * placement, timing and the fdAT payloads. decodeApngFrames must come after it. It rebuilds each
 * non-default frame as a standalone PNG (frameStream) for decodePngStream, and reuses the already
 * decoded still for the frame that is the IDAT image.
 */
#include "ApngFrames.h"

#include "PngStream.h"

namespace tandel {
namespace {

constexpr std::size_t kIhdrLength = 13;
constexpr std::size_t kActlLength = 8;
constexpr std::size_t kFctlLength = 26;

// Rounds the fcTL fraction of a second to milliseconds, and a denominator of 0 means hundredths.
// For example, 1/30 gives (1000 + 15) / 30 = 33 and 7/0 gives (7000 + 50) / 100 = 70. The product
// 65535 * 1000 still fits in 32 bits.
int delayMs(std::uint16_t numerator, std::uint16_t denominator) {
    const std::uint32_t den = denominator == 0 ? 100 : denominator;
    return int((std::uint32_t(numerator) * 1000 + den / 2) / den);
}

// The frame an fcTL describes, if it lies inside the canvas and uses known operations.
std::optional<ApngFrame> readFctl(std::span<const std::uint8_t> data, std::uint32_t canvasWidth,
                                  std::uint32_t canvasHeight) {
    // The caller has checked that the data holds 26 bytes. The sequence number at offset 0 is
    // skipped here because inSequence checks it.
    const std::uint8_t* p = data.data();
    ApngFrame frame;
    frame.width = readBigEndian32(p + 4);
    frame.height = readBigEndian32(p + 8);
    frame.offsetX = readBigEndian32(p + 12);
    frame.offsetY = readBigEndian32(p + 16);
    frame.delayMs = delayMs(readBigEndian16(p + 20), readBigEndian16(p + 22));
    const std::uint8_t disposeOp = p[24];
    const std::uint8_t blendOp = p[25];
    // The sums are taken in 64 bits, so a huge offset cannot wrap around. An offsetX of 0xFFFFFFFF
    // plus a width of 2 would otherwise come to 1 and pass.
    if (frame.width == 0 || frame.height == 0 ||
        std::uint64_t(frame.offsetX) + frame.width > canvasWidth ||
        std::uint64_t(frame.offsetY) + frame.height > canvasHeight || disposeOp > 2 ||
        blendOp > 1) {
        return std::nullopt;
    }
    // disposeOp is known to be 0..2 here, so the index stays inside the table.
    constexpr Disposal disposals[] = {Disposal::Keep, Disposal::Background, Disposal::Previous};
    frame.disposal = disposals[disposeOp];
    frame.blend = blendOp == 0 ? Blend::Source : Blend::Over;
    return frame;
}

// A PNG file holding only the frame: the file's header with the frame's size, its palette
// and transparency, and the frame's data as IDAT.
std::vector<std::uint8_t> frameStream(const ApngAnimation& animation, const ApngFrame& frame) {
    std::vector<std::uint8_t> out(kPngSignature.begin(), kPngSignature.end());
    std::uint8_t header[kIhdrLength];
    for (int i = 0; i < 4; ++i) {
        // Writes the frame's width and height big-endian into the first 8 bytes of IHDR.
        header[i] = std::uint8_t(frame.width >> (24 - 8 * i));
        header[4 + i] = std::uint8_t(frame.height >> (24 - 8 * i));
    }
    // Bytes 8..12 (depth, colour type and methods) come from the file's own IHDR, which
    // readApngAnimation required to be 13 bytes.
    std::copy(animation.header.begin() + 8, animation.header.end(), header + 8);
    appendPngChunk(out, "IHDR", header);
    for (const PngChunk& chunk : animation.colourChunks) {
        appendPngChunk(out, chunk.type, chunk.data);
    }
    // Each fdAT payload, already stripped of its sequence number, becomes one IDAT in file order.
    for (std::span<const std::uint8_t> data : frame.data) {
        appendPngChunk(out, "IDAT", data);
    }
    appendPngChunk(out, "IEND", {});
    return out;
}

}  // namespace

// Returns nothing on any fault of structure, order, size or sequence. It also fails if the frame
// count differs from the acTL's.
std::optional<ApngAnimation> readApngAnimation(const std::vector<PngChunk>& chunks) {
    if (chunks.empty() || chunks.front().type != "IHDR" ||
        chunks.front().data.size() != kIhdrLength) {
        return std::nullopt;
    }
    ApngAnimation animation;
    animation.header = chunks.front().data;
    const std::uint32_t canvasWidth = readBigEndian32(animation.header.data());
    const std::uint32_t canvasHeight = readBigEndian32(animation.header.data() + 4);
    if (!withinPictureLimits(canvasWidth, canvasHeight)) {
        return std::nullopt;
    }
    bool seenActl = false;
    bool seenIdat = false;
    std::uint32_t numFrames = 0;
    std::uint32_t nextSequence = 0;
    // Frame and data chunks share one sequence, which starts at 0 and has no gaps.
    auto inSequence = [&](std::span<const std::uint8_t> data) {
        // The post-increment makes every fcTL and fdAT consume exactly one number, so the first
        // must carry 0.
        return readBigEndian32(data.data()) == nextSequence++;
    };
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == "acTL") {
            // A second acTL, or one after image data, is refused.
            if (seenActl || seenIdat || chunk.data.size() != kActlLength) {
                return std::nullopt;
            }
            seenActl = true;
            numFrames = readBigEndian32(chunk.data.data());
            animation.numPlays = readBigEndian32(chunk.data.data() + 4);
        } else if (chunk.type == "fcTL") {
            // The size is checked before inSequence reads the first 4 bytes.
            if (chunk.data.size() != kFctlLength || !inSequence(chunk.data)) {
                return std::nullopt;
            }
            std::optional<ApngFrame> frame = readFctl(chunk.data, canvasWidth, canvasHeight);
            if (!frame) {
                return std::nullopt;
            }
            if (!seenIdat) {
                // Only one fcTL may come before IDAT, and its frame is the whole IDAT image.
                if (!animation.frames.empty() || frame->width != canvasWidth ||
                    frame->height != canvasHeight || frame->offsetX != 0 || frame->offsetY != 0) {
                    return std::nullopt;
                }
                frame->isDefaultImage = true;
            }
            animation.frames.push_back(std::move(*frame));
        } else if (chunk.type == "fdAT") {
            // fdAT needs a preceding fcTL, and the default image takes its data from IDAT rather
            // than fdAT.
            if (chunk.data.size() < 4 || !inSequence(chunk.data) || animation.frames.empty() ||
                animation.frames.back().isDefaultImage) {
                return std::nullopt;
            }
            animation.frames.back().data.push_back(chunk.data.subspan(4));
        } else if (chunk.type == "IDAT") {
            seenIdat = true;
        } else if (!seenIdat && (chunk.type == "PLTE" || chunk.type == "tRNS")) {
            animation.colourChunks.push_back(chunk);
        }
    }
    // A frame without data is left to fail in libpng.
    if (!seenActl || animation.frames.empty() || animation.frames.size() != numFrames) {
        return std::nullopt;
    }
    // Counts the canvas plus every frame's area. For example, a 100x100 canvas with two full
    // frames gives 30000.
    animation.pixelCount = std::uint64_t(canvasWidth) * canvasHeight;
    for (const ApngFrame& frame : animation.frames) {
        animation.pixelCount += std::uint64_t(frame.width) * frame.height;
    }
    return animation;
}

bool decodeApngFrames(const ApngAnimation& animation, const Bitmap& still,
                      std::vector<ImageFrame>& frames) {
    // On failure, frames keeps the frames decoded before the one that failed.
    frames.clear();
    frames.reserve(animation.frames.size());
    for (const ApngFrame& source : animation.frames) {
        ImageFrame frame;
        if (source.isDefaultImage) {
            // The copy shares the still's pixels until one of them is written.
            frame.bitmap = still;
        } else if (!decodePngStream(frameStream(animation, source), frame.bitmap, nullptr)) {
            return false;
        }
        // The frame lies inside the canvas, which is within the limits.
        frame.offsetX = int(source.offsetX);
        frame.offsetY = int(source.offsetY);
        frame.delayMs = source.delayMs;
        frame.disposal = source.disposal;
        frame.blend = source.blend;
        frames.push_back(std::move(frame));
    }
    return true;
}

}  // namespace tandel
