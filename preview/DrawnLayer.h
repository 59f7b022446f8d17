// What an engine object drew, kept to be blended again: the object draws anew only when the
// stamp of the drawing asked for differs from the one it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Canvas.h"

namespace tandel {

class ISchemeInfo;

// Everything a drawing of an engine object depends on: the object (its index among the
// preview's objects) and the count of changes to it, the scenario its controls read as they
// draw, and the size of the part that is blended.
struct LayerStamp {
    int object = -1;
    std::uint64_t revision = 0;
    const ISchemeInfo* scenario = nullptr;
    int width = 0;
    int height = 0;
    bool operator==(const LayerStamp&) const = default;
};

class DrawnLayer {
public:
    using Painter = std::function<void(Canvas&)>;

    // A layer holding the drawing of the stamp in its top-left width x height; paint draws it
    // onto the layer, cleared there, unless the layer holds that drawing already.
    const Canvas& drawn(const LayerStamp& stamp, const Painter& paint);

    // The size the layer grows to for the stamp; zero when it holds the stamp's part already.
    Size grownFor(const LayerStamp& stamp) const;
    // A layer canvas of that size, when there is memory for it.
    static std::optional<Canvas> newCanvas(Size size);
    // Takes a canvas made for a growth; the next drawing is drawn anew into it.
    void adopt(Canvas canvas);

private:
    Canvas canvas_;
    std::optional<LayerStamp> stamp_;
};

}  // namespace tandel
