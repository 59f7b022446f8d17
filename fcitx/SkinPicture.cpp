#include "SkinPicture.h"

#include "Canvas.h"
#include "Codecs.h"

namespace tandel::fcitx {
namespace {

// What draw leaves on a transparent canvas of width x height, as a picture with alpha.
template <typename Draw>
std::optional<Bitmap> drawOnCanvas(int width, int height, Draw draw) {
    std::optional<Canvas> canvas = Canvas::create(width, height);
    if (!canvas || !draw(*canvas)) {
        return std::nullopt;
    }
    Bitmap pixels = canvas->pixels();
    pixels.setHasAlpha(true);
    return pixels;
}

}  // namespace

std::optional<SkinPicture> SkinPicture::decode(std::span<const std::uint8_t> bytes,
                                               std::string* why) {
    std::unique_ptr<RUZizodGdi> picture =
        CreateImageFromMemory(bytes.data(), std::int64_t(bytes.size()));
    if (!picture) {
        DecodedImage ignored;
        if (!decodeImage(bytes, ignored, why) && why != nullptr && why->empty()) {
            *why = "not a picture the engine can decode";
        }
        return std::nullopt;
    }
    return SkinPicture(std::move(picture));
}

std::optional<Bitmap> SkinPicture::drawn(int width, int height) {
    return drawOnCanvas(width, height, [&](Canvas& canvas) {
        return picture_->Draw(canvas, {0, 0, width, height}, -1, 0) != 0;
    });
}

std::optional<Bitmap> SkinPicture::tiled(const Rect& bands, int width, int height) {
    if (!picture_->SplitNineGrid(bands)) {
        return std::nullopt;
    }
    return drawOnCanvas(width, height, [&](Canvas& canvas) {
        return picture_->DrawNineGridTiled(canvas, {0, 0, width, height}, bands, 0) != 0;
    });
}

std::optional<Bitmap> SkinPicture::firstFrame(int frameWidth, int width, int height) {
    // As the engine cuts a strip: as many frames as whole frame widths fit, each an equal slice.
    if (frameWidth <= 0 || !picture_->SplitHorizontal(picture_->GetWidth() / frameWidth)) {
        return std::nullopt;
    }
    return drawOnCanvas(width, height, [&](Canvas& canvas) {
        return picture_->Draw(canvas, {0, 0, width, height}, 0, 0) != 0;
    });
}

std::uint32_t SkinPicture::pixel(int x, int y) const {
    const Bitmap& still = picture_->Image().pixels();
    if (x < 0 || y < 0 || x >= still.width() || y >= still.height()) {
        return 0;
    }
    // A picture without an alpha plane is opaque whatever its alpha bytes hold.
    return still.hasAlpha() ? still.argb(x, y) : still.argb(x, y) | 0xFF000000u;
}

}  // namespace tandel::fcitx
