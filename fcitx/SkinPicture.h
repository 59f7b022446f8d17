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

    // The whole picture stretched to width x height.
    std::optional<Bitmap> drawn(int width, int height);
    // A background tiled as the engine tiles it: the corners kept, the edges and the middle
    // repeated, to fill width x height. bands: left, top, right and bottom widths.
    std::optional<Bitmap> tiled(const Rect& bands, int width, int height);
    // The first frame of a strip of frames frameWidth wide, stretched to width x height.
    std::optional<Bitmap> firstFrame(int frameWidth, int width, int height);

    // The pixel at (x, y) of the first frame, as 0xAARRGGBB; transparent outside the picture.
    std::uint32_t pixel(int x, int y) const;

private:
    explicit SkinPicture(std::unique_ptr<RUZizodGdi> picture) : picture_(std::move(picture)) {}

    std::unique_ptr<RUZizodGdi> picture_;
};

}  // namespace tandel::fcitx
