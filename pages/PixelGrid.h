// The light grid over a magnified picture in the edit area, one line between every two of the
// skin's pixels, so that the author sees which pixel a guide sits on.
#pragma once

#include <QRect>

class QPainter;

namespace tandel {

// The magnification from which the grid is drawn.
inline constexpr double kPixelGridZoom = 4.0;

// picture: where the picture lies, in the painter's pixels; pixelsPerUnit: how many of them one
// skin pixel spans. Lines are one device pixel wide.
void DrawPixelGrid(QPainter& painter, const QRect& picture, double pixelsPerUnit);

}  // namespace tandel
