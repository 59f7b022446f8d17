// PNG files written fast rather than small, for pictures that are looked at once (check
// pictures): every row with the sub filter, compressed at zlib's fastest level in pieces on every
// core, each piece its own IDAT chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Bitmap.h"

namespace tandel {

// The top-left width x height pixels of bitmap, with the alpha channel when withAlpha and as
// opaque RGB otherwise. Nothing when the part is empty or not inside the bitmap, or memory ran
// out.
std::optional<std::vector<std::uint8_t>> writeFastPng(const Bitmap& bitmap, int width, int height,
                                                      bool withAlpha);

}  // namespace tandel
