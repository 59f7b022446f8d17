/*
 * Keeps the preview's screen canvas together with a record of the last placements, the background
 * and whether that record covers the whole canvas, so that each compose repaints only the
 * rectangles that differ. resize, adopt and composeOnce clear that record, which makes the next
 * compose repaint the whole bounds. Every repainted area is filled with the background, then every
 * placement overlapping it is blended in list order through the row blender.
 */
#include "CompositionSurface.h"

#include <algorithm>
#include <utility>

#include "RowCompositing.h"

namespace tandel {
namespace {

// Sizes below 1 are raised to 1, and when create yields nothing the result is an empty Canvas
// rather than no canvas at all.
Canvas makeSurface(int width, int height, Canvas::Kind kind) {
    std::optional<Canvas> canvas =
        Canvas::create(std::max(width, 1), std::max(height, 1), kind, kMaxSurfaceSide);
    return canvas ? std::move(*canvas) : Canvas{};
}

}  // namespace

CompositionSurface::CompositionSurface(int width, int height)
    : surface_(newSurface(width, height)) {}

void CompositionSurface::resize(int width, int height) {
    adopt(newSurface(width, height));
}

void CompositionSurface::adopt(Canvas surface) {
    surface_ = std::move(surface);
    whole_ = false;
}

Canvas CompositionSurface::newSurface(int width, int height) {
    return makeSurface(width, height, Canvas::Kind::Screen);
}

std::vector<Rect> CompositionSurface::changedAreas(std::uint32_t background,
                                                   const std::vector<Placement>& placements) const {
    // A surface not composed whole, or a background differing from the last, makes the whole
    // bounds the one changed area.
    if (!whole_ || background != background_) {
        return {surface_.bounds()};
    }
    std::vector<Rect> areas;
    // Placements are compared by index, so with 3 composed and 5 new, indices 3 and 4 always count
    // as changed, plus any of 0 to 2 that differ.
    for (std::size_t i = 0; i < std::max(composed_.size(), placements.size()); ++i) {
        const bool before = i < composed_.size(), now = i < placements.size();
        if (before && now && composed_[i] == placements[i]) {
            continue;
        }
        if (before && now) {
            // Both the old and the new rectangle are repainted, so a layer moved from x 0 to x 10
            // also clears the strip it left.
            areas.push_back(composed_[i].area().united(placements[i].area()));
        } else {
            areas.push_back((before ? composed_[i] : placements[i]).area());
        }
    }
    return areas;
}

void CompositionSurface::compose(std::uint32_t background, std::vector<Placement> placements,
                                 const LayerSource& layerOf) {
    // Each area is composed from scratch, so areas that overlap come out right too.
    for (const Rect& changed : changedAreas(background, placements)) {
        const Rect area = changed.intersected(surface_.bounds());
        if (area.isEmpty()) {
            continue;
        }
        surface_.fill(area, background);
        for (const Placement& placement : placements) {
            const Rect part = placement.area().intersected(area);
            if (!part.isEmpty()) {
                // Every placement overlapping the area is blended again, not only the changed one,
                // so layers below and above it keep their order.
                blend(layerOf(placement), placement.at, part);
            }
        }
    }
    composed_ = std::move(placements);
    background_ = background;
    whole_ = true;
}

void CompositionSurface::composeOnce(std::uint32_t background, Point at,
                                     const LayerPainter& paint) {
    // The scratch layer is remade only when its size differs from the surface's; otherwise it is
    // cleared and reused.
    if (scratch_.width() != surface_.width() || scratch_.height() != surface_.height()) {
        scratch_ = makeSurface(surface_.width(), surface_.height(), Canvas::Kind::Alpha);
    } else {
        scratch_.clear();
    }
    surface_.fill(surface_.bounds(), background);
    const Size size = paint(scratch_);
    blend(scratch_, at, Rect{at.x, at.y, at.x + size.cx, at.y + size.cy});
    // composed_ is left as it was, but with whole_ false the next compose repaints everything
    // anyway.
    whole_ = false;
}

void CompositionSurface::blend(const Canvas& layer, Point at, const Rect& area) {
    // Clipped to both the surface and the layer moved to `at`, so part.left - at.x and row - at.y
    // always index inside the layer.
    const Rect part =
        area.intersected(surface_.bounds()).intersected(layer.bounds().offset(at.x, at.y));
    if (part.isEmpty()) {
        return;
    }
    for (int row = part.top; row < part.bottom; ++row) {
        blendPremultipliedRow(surface_.pixels().pixel(part.left, row),
                              layer.pixels().pixel(part.left - at.x, row - at.y), part.width());
    }
}

}  // namespace tandel
