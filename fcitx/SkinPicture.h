// A picture of the skin drawn by the engine into the still pictures a Fcitx 5 theme holds:
// the engine's own cutting (strip frames, nine-grid bands) and scaling, and for an animation
// its first frame, as the engine shows it before the animation starts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Bitmap.h"
#include "Geometry.h"
#include "RUZizod.h"

namespace tandel::fcitx {

class SkinPicture {
public:
    // The picture file's bytes decoded; nothing when they cannot be (why says what failed).
    static std::optional<SkinPicture> decode(std::span<const std::uint8_t> bytes, std::string* why);

    int width() const { return picture_->GetWidth(); }
    int height() const { return picture_->GetHeight(); }
    bool animated() const { return picture_->IsAnimated(); }

    // The pictures below have straight alpha, as PNG and Fcitx take it: they are the picture's
    // own pixels (its first frame, for an animation), copied, and resampled only where the size
    // changes. An engine canvas would blend them into its transparent pixels and darken every
    // half-transparent one.

    // The whole picture at width x height.
    std::optional<Bitmap> drawn(int width, int height) const;
    // A background tiled as the engine tiles it: the corners kept, the edges and the middle
    // repeated from their top left, to fill width x height. bands: left, top, right and bottom
    // widths.
    std::optional<Bitmap> tiled(const Rect& bands, int width, int height) const;
    // The first frame of a strip of frames frameWidth wide, at width x height.
    std::optional<Bitmap> firstFrame(int frameWidth, int width, int height) const;

    // The pixel at (x, y) of the first frame, as 0xAARRGGBB; transparent outside the picture.
    std::uint32_t pixel(int x, int y) const;

private:
    explicit SkinPicture(std::unique_ptr<RUZizodGdi> picture) : picture_(std::move(picture)) {}

    // Shared by copies, which only read it.

    std::shared_ptr<const RUZizodGdi> picture_;
};

}  // namespace tandel::fcitx
