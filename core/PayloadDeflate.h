// Compressing a skin payload into the zlib stream of a skin file, at zlib's default level.
// A payload of up to kParallelThreshold bytes is compressed in one piece, exactly as zlib's
// compress does it. A larger one is cut into kParallelBlockSize pieces compressed at the same
// time on every core, each ended with a full flush so that none refers to another, and joined
// into one zlib stream whose Adler-32 is combined from the pieces' own: any zlib reader
// inflates it. The pieces do not depend on the number of cores, so neither does the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandel {

class WorkProgress;

inline constexpr std::size_t kParallelThreshold = std::size_t(1) << 20;
inline constexpr std::size_t kParallelBlockSize = std::size_t(1) << 20;

// The zlib stream of payload, or nothing when memory ran out or zlib failed. progress, when
// given, learns the payload's size as its total and counts the bytes compressed.
std::optional<std::vector<std::uint8_t>> deflatePayload(std::span<const std::uint8_t> payload,
                                                        WorkProgress* progress = nullptr);

}  // namespace tandel
