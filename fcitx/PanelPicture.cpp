/*
 * Reshapes a window background picture into a new, larger, transparent bitmap.
 * withMiddleBetweenBands inserts transparent columns or rows where the stretch bands meet, and
 * padded adds transparent pixels on every side. Both go through spread, which copies each pixel to
 * a shifted place, so they differ only in the size and offsets they pass.
 */
#include "PanelPicture.h"

#include <algorithm>
#include <cstring>

#include "FcitxThemeExport.h"

namespace tandel::fcitx {
namespace {

// The picture's pixels copied into a transparent bitmap of width x height, column x of the
// picture going to column x + (x >= splitX ? gapX : 0) + left, and likewise for rows.
std::optional<Bitmap> spread(const Bitmap& picture, int width, int height, int left, int top,
                             int splitX, int gapX, int splitY, int gapY) {
    std::optional<Bitmap> out = Bitmap::create(width, height);
    if (!out) {
        return std::nullopt;
    }
    out->setHasAlpha(true);
    // A picture without alpha has the fourth byte of each copied pixel forced to 0xFF, since the
    // output is marked as having alpha and would take that byte as opacity.
    const bool opaque = !picture.hasAlpha();
    for (int y = 0; y < picture.height(); ++y) {
        const int toY = top + y + (y >= splitY ? gapY : 0);
        for (int x = 0; x < picture.width(); ++x) {
            const int toX = left + x + (x >= splitX ? gapX : 0);
            std::memcpy(out->pixel(toX, toY), picture.pixel(x, y), 4);
            if (opaque) {
                out->pixel(toX, toY)[3] = 0xFF;
            }
        }
    }
    return out;
}

}  // namespace

std::optional<Bitmap> withMiddleBetweenBands(const Bitmap& picture, const Rect& bands,
                                             Size middle) {
    const int w = picture.width(), h = picture.height();
    const bool fillsWidth = bands.left + bands.right == w;
    const bool fillsHeight = bands.top + bands.bottom == h;
    if (!fillsWidth && !fillsHeight) {
        return picture;
    }
    // Example: width 10 with bands.left 4 and bands.right 6 fills the width; with middle.cx 0,
    // gapX is 1, the result is 11 wide, columns 4 to 9 move to 5 to 10, and column 4 stays
    // transparent.
    const int gapX = fillsWidth ? std::max(1, middle.cx) : 0;
    const int gapY = fillsHeight ? std::max(1, middle.cy) : 0;
    return spread(picture, w + gapX, h + gapY, 0, 0, bands.left, gapX, bands.top, gapY);
}

std::optional<Bitmap> padded(const Bitmap& picture, const Edges& padding) {
    return spread(picture, picture.width() + padding.left + padding.right,
                  picture.height() + padding.top + padding.bottom, padding.left, padding.top,
                  picture.width(), 0, picture.height(), 0);
}

}  // namespace tandel::fcitx
