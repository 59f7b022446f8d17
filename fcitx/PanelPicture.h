// The window background as Fcitx 5 stretches it: reshaped so that what Fcitx draws matches
// what the engine draws.
#pragma once

#include <optional>

#include "Bitmap.h"
#include "Geometry.h"

namespace tandel::fcitx {

struct Edges;

// Stretch bands (left, top, right, bottom widths) that fill the whole width (or height) leave no
// middle: the engine then draws only the corners, Fcitx 5.0.21 samples the far band a pixel off
// and later versions leave a hole. Transparent columns (rows) between the bands give every Fcitx
// version a middle that draws nothing. Fcitx stretches the edges with bilinear filtering, which
// blends the bands' last pixels into the middle over half the stretched length per middle pixel,
// so the middle is middle.cx (middle.cy) long: about a window's length, blending at most a pixel
// or two. Returns the picture as it is when the bands leave a middle.
std::optional<Bitmap> withMiddleBetweenBands(const Bitmap& picture, const Rect& bands, Size middle);

// The picture with transparent pixels added around it.
std::optional<Bitmap> padded(const Bitmap& picture, const Edges& padding);

}  // namespace tandel::fcitx
