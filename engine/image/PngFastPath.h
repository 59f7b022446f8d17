// The PNGs most pictures are, decoded without libpng: 8-bit RGB or RGBA, not interlaced, RGB
// without tRNS. libdeflate inflates the image data in one call, two to three times faster than
// zlib does under libpng.
#pragma once

#include <cstdint>
#include <span>

#include "Bitmap.h"

namespace tandel {

// Decodes such a file as libpng would, to the same pixels and alpha flag, and returns true.
// Returns false and leaves out as it was for any other file, and for any file libpng might
// refuse or read differently: libpng then decodes it or words its refusal.
bool decodeCommonPng(std::span<const std::uint8_t> bytes, Bitmap& out);

}  // namespace tandel
