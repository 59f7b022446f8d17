// Compressing a skin payload into the zlib stream of a skin file, at zlib's default level.
// A payload of up to kParallelThreshold bytes is compressed in one piece, exactly as zlib's
// compress does it. A larger one is cut into kParallelBlockSize pieces compressed at the same
// time on every core, each ended with a full flush so that none refers to another, and joined
// into one zlib stream whose Adler-32 is combined from the pieces' own: any zlib reader
// inflates it. The pieces do not depend on the number of cores, so neither does the stream.
// The stream goes to a sink piece by piece as soon as the pieces before it are done, so that
// writing overlaps compressing and the whole stream is never held in memory at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "DurableFile.h"

namespace tandel {

class WorkProgress;

inline constexpr std::size_t kParallelThreshold = std::size_t(1) << 20;
inline constexpr std::size_t kParallelBlockSize = std::size_t(1) << 20;

// Hands the zlib stream of payload to sink in order. False when memory ran out, zlib failed or
// the sink refused bytes; the sink is not called again after it refused. progress, when given,
// learns the payload's size as its total and counts the bytes compressed.
bool deflatePayload(std::span<const std::uint8_t> payload, const ContentSink& sink,
                    WorkProgress* progress = nullptr);

// Hands a zlib stream of data at the given zlib level to sink in order, always compressed in
// kParallelBlockSize pieces on every core as above. False as for deflatePayload.
bool deflateInPieces(std::span<const std::uint8_t> data, int level, const ContentSink& sink,
                     WorkProgress* progress = nullptr);

}  // namespace tandel
