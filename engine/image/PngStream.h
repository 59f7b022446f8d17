// libpng's reader on a complete PNG file in memory: the still PNG of a file and, fed with a
// stream built for it, each frame of an animated PNG.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Bitmap.h"

namespace tandel {

// Decodes the IDAT image to 8-bit B, G, R, A (palette and tRNS expanded, 16-bit samples
// rounded to 8 bits, greyscale spread to three channels, gamma not applied). The bitmap has
// alpha when the file has an alpha channel or tRNS; otherwise every alpha byte is 255.
// Refuses pictures over the limits before allocating them. The common 8-bit RGB and RGBA
// files take a faster path to the same result.
bool decodePngStream(std::span<const std::uint8_t> bytes, Bitmap& out, std::string* why);

// The same with libpng for every file: what decodePngStream falls back to.
bool decodePngWithLibpng(std::span<const std::uint8_t> bytes, Bitmap& out, std::string* why);

}  // namespace tandel
