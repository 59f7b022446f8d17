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
// and later versions leave a hole. One transparent column (row) between the bands gives every
// Fcitx version a middle that draws nothing. Returns the picture as it is when the bands leave
// a middle.
std::optional<Bitmap> withMiddleBetweenBands(const Bitmap& picture, const Rect& bands);

// The picture with transparent pixels added around it.
std::optional<Bitmap> padded(const Bitmap& picture, const Edges& padding);

}  // namespace tandel::fcitx
