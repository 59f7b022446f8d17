// The preview's composition surface: layers that engine objects drew, blended over a solid
// background colour. It keeps what it composed last and composes again only the areas where a
// layer or its place changed: everywhere else the surface holds what composing it anew would
// give already.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Canvas.h"
#include "DrawnLayer.h"

namespace tandel {

// A drawing blended into the composition: the stamp's width x height from the layer's origin,
// to `at`.
struct Placement {
    LayerStamp stamp;
    Point at;
    Rect area() const { return {at.x, at.y, at.x + stamp.width, at.y + stamp.height}; }
    bool operator==(const Placement&) const = default;
};

class CompositionSurface {
public:
    // The layer that holds a placement's drawing.
    using LayerSource = std::function<const Canvas&(const Placement&)>;
    // Paints a cleared layer of the surface's size and returns the size of it to blend.
    using LayerPainter = std::function<Size(Canvas& layer)>;

    CompositionSurface(int width, int height);

    const Canvas& surface() const { return surface_; }
    // A new surface of that size, composed whole the next time.
    void resize(int width, int height);
    // The same with a surface made elsewhere (newSurface).
    void adopt(Canvas surface);
    // A surface canvas of that size; empty when there is no memory for it.
    static Canvas newSurface(int width, int height);

    // The background with the placements blended over it in their order.
    void compose(std::uint32_t background, std::vector<Placement> placements,
                 const LayerSource& layerOf);
    // The background with one painted layer blended over it to `at`, composed whole; the next
    // composition is whole again.
    void composeOnce(std::uint32_t background, Point at, const LayerPainter& paint);

private:
    // The areas that differ between the last composition and this one.
    std::vector<Rect> changedAreas(std::uint32_t background,
                                   const std::vector<Placement>& placements) const;
    void blend(const Canvas& layer, Point at, const Rect& area);

    Canvas surface_;
    Canvas scratch_;  // the layer composeOnce paints
    std::vector<Placement> composed_;
    std::uint32_t background_ = 0;
    bool whole_ = false;  // whether the surface holds the last composition everywhere
};

}  // namespace tandel
