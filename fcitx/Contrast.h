// Contrast of colours as WCAG 2 measures it: relative luminance of sRGB colours and the ratio
// (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker, from 1:1 to 21:1.
#pragma once

#include <cstdint>

namespace tandel::fcitx {

struct Rgb {
    double r = 0, g = 0, b = 0;  // sRGB, 0..255
};

double relativeLuminance(Rgb colour);
double contrastRatio(Rgb a, Rgb b);

// over at opacity alpha (0..1) on under.
Rgb composited(Rgb over, double alpha, Rgb under);

}  // namespace tandel::fcitx
