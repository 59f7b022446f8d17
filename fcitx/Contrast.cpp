/*
 * Computes WCAG contrast. linear undoes the sRGB transfer curve for each channel,
 * relativeLuminance weights the three channels, contrastRatio divides the lighter luminance by the
 * darker with 0.05 added to each, and composited blends colours before they are measured.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace tandel::fcitx {
namespace {

double linear(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(Rgb colour) {
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb composited(Rgb over, double alpha, Rgb under) {
    return {over.r * alpha + under.r * (1 - alpha), over.g * alpha + under.g * (1 - alpha),
            over.b * alpha + under.b * (1 - alpha)};
}

}  // namespace tandel::fcitx
