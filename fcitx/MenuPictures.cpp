#include "MenuPictures.h"

#include <algorithm>
#include <cmath>

namespace tandel::fcitx {
namespace {

struct Point {
    double x, y;
};

// Distance from p to the segment a-b.
double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A width x height picture in colour whose alpha is the share of each pixel's 4 x 4 samples
// that inside takes.
template <typename Inside>
std::optional<Bitmap> coverage(int width, int height, std::uint32_t rgb, Inside inside) {
    std::optional<Bitmap> out = Bitmap::create(width, height);
    if (!out) {
        return std::nullopt;
    }
    out->setHasAlpha(true);
    constexpr int kSamples = 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    hits += inside(Point{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples});
                }
            }
            const std::uint32_t alpha = std::uint32_t(hits * 255 / (kSamples * kSamples));
            if (alpha != 0) {
                out->setArgb(x, y, alpha << 24 | (rgb & 0xFFFFFF));
            }
        }
    }
    return out;
}

}  // namespace

std::optional<Bitmap> checkMarkPicture(std::uint32_t rgb) {
    constexpr Point kShortArm{6.5, 12.5}, kCorner{10.5, 16.5}, kLongArm{18, 7.5};
    constexpr double kHalfStroke = 1.3;
    return coverage(kCheckMarkSide, kCheckMarkSide, rgb, [&](Point p) {
        return distanceToSegment(p, kShortArm, kCorner) <= kHalfStroke ||
               distanceToSegment(p, kCorner, kLongArm) <= kHalfStroke;
    });
}

std::optional<Bitmap> arrowPicture(std::uint32_t rgb) {
    // From the top-left and bottom-left corners to the middle of the right side.
    return coverage(kArrowWidth, kArrowHeight, rgb, [](Point p) {
        const double halfHeight = kArrowHeight / 2.0;
        return std::abs(p.y - halfHeight) <= halfHeight * (1 - p.x / kArrowWidth);
    });
}

}  // namespace tandel::fcitx
