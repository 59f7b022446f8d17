/*
 * Creates canvases and performs two raw pixel operations, both clipped to the clip box. fill
 * writes one 32-bit value into every pixel of a rectangle, and copyFrom moves rows of pixels from
 * another canvas.
 */
#include "Canvas.h"

#include <cstring>

namespace tandel {

std::optional<Canvas> Canvas::create(int width, int height, Kind kind, int maxSide) {
    std::optional<Bitmap> pixels = Bitmap::create(width, height, maxSide);
    if (!pixels) {
        return std::nullopt;
    }
    Canvas canvas;
    canvas.pixels_ = std::move(*pixels);
    canvas.pixels_.setHasAlpha(kind == Kind::Alpha);
    canvas.kind_ = kind;
    canvas.clip_ = canvas.bounds();
    return canvas;
}

void Canvas::fill(const Rect& rect, std::uint32_t argb) {
    Rect area = rect.intersected(clip_);
    if (area.isEmpty()) {
        return;
    }
    const std::size_t rowBytes = 4 * std::size_t(area.width());
    std::uint8_t* first = pixels_.pixel(area.left, area.top);
    // Zero is transparent black, which memset can write directly without building a row first.
    if (argb == 0) {
        for (int y = area.top; y < area.bottom; ++y) {
            std::memset(pixels_.pixel(area.left, y), 0, rowBytes);
        }
        return;
    }
    // For other values the first row is built pixel by pixel and then copied into each further
    // row.
    for (std::size_t x = 0; x < rowBytes; x += 4) {
        std::memcpy(first + x, &argb, 4);
    }
    for (int y = area.top + 1; y < area.bottom; ++y) {
        std::memcpy(pixels_.pixel(area.left, y), first, rowBytes);
    }
}

void Canvas::copyFrom(const Canvas& source, int x, int y, int width, int height, int dstX,
                      int dstY) {
    Rect target = Rect{dstX, dstY, dstX + width, dstY + height}.intersected(clip_);
    Rect fromSource = Rect{x, y, x + width, y + height}.intersected(source.bounds());
    // The source area is shifted into destination coordinates before intersecting. For example,
    // x=10, y=10, 10×10 to (0,0) shifts {10,10,20,20} by -10 to {0,0,10,10}.
    target = target.intersected(fromSource.offset(dstX - x, dstY - y));
    if (target.isEmpty()) {
        return;
    }
    const std::size_t rowBytes = 4 * std::size_t(target.width());
    for (int row = target.top; row < target.bottom; ++row) {
        // Each destination row is read from the same position shifted back into source
        // coordinates.
        std::memmove(pixels_.pixel(target.left, row),
                     source.pixels_.pixel(target.left - dstX + x, row - dstY + y), rowBytes);
    }
}

}  // namespace tandel
