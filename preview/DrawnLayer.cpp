#include "DrawnLayer.h"

#include <algorithm>
#include <utility>

namespace tandel {

const Canvas& DrawnLayer::drawn(const LayerStamp& stamp, const Painter& paint) {
    if (stamp_ == stamp) {
        return canvas_;
    }
    stamp_ = stamp;
    if (const Size grown = grownFor(stamp); grown != Size{}) {
        std::optional<Canvas> canvas = newCanvas(grown);
        if (!canvas) {
            canvas = newCanvas({stamp.width, stamp.height});
        }
        canvas_ = canvas ? std::move(*canvas) : Canvas{};
    }
    if (canvas_.pixels().isEmpty()) {
        return canvas_;
    }
    // Only the part that is blended is read: it alone starts clear, and the engine draws into it
    // alone.
    const Rect blended{0, 0, stamp.width, stamp.height};
    canvas_.setClip(blended);
    canvas_.fill(blended, 0);
    paint(canvas_);
    return canvas_;
}

Size DrawnLayer::grownFor(const LayerStamp& stamp) const {
    // The layer only grows: a guide dragged a pixel at a time changes a window's size with
    // every move. It holds what the surface shows, so the surface's limits are its own; where
    // growing both ways would pass them, it takes the stamp's size.
    if (stamp.width <= canvas_.width() && stamp.height <= canvas_.height()) {
        return {};
    }
    return {std::max(stamp.width, canvas_.width()), std::max(stamp.height, canvas_.height())};
}

std::optional<Canvas> DrawnLayer::newCanvas(Size size) {
    return Canvas::create(size.cx, size.cy, Canvas::Kind::Alpha, kMaxSurfaceSide);
}

void DrawnLayer::adopt(Canvas canvas) {
    canvas_ = std::move(canvas);
    stamp_.reset();
}

}  // namespace tandel
