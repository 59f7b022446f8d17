/*
 * Turns the engine's decoded skin picture into straight-alpha Bitmaps for a Fcitx 5 theme. decode
 * makes a SkinPicture from file bytes. drawn, tiled and firstFrame each copy pixels from the
 * picture's still bitmap, and tiled follows the nine-grid pieces given by nineGridPiece. drawn and
 * firstFrame pass their copies through atSize, which resamples only when the requested size
 * differs. Every copy forces full alpha when the source has no alpha plane.
 */
#include "SkinPicture.h"

#include "Codecs.h"
#include "NineGrid.h"
#include "Resample.h"

namespace tandel::fcitx {
namespace {

// The part of picture at left, top, width x height, copied; a picture without an alpha plane is
// opaque whatever its alpha bytes hold.
std::optional<Bitmap> copyOf(const Bitmap& picture, int left, int top, int width, int height) {
    std::optional<Bitmap> out = Bitmap::create(width, height);
    if (!out) {
        return std::nullopt;
    }
    out->setHasAlpha(true);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = picture.argb(left + x, top + y);
            out->setArgb(x, y, picture.hasAlpha() ? argb : argb | 0xFF000000u);
        }
    }
    return out;
}

// Nothing passes through as nothing, and an unchanged size returns the copy as it is, without
// resampling.
std::optional<Bitmap> atSize(std::optional<Bitmap> picture, int width, int height) {
    if (!picture || (picture->width() == width && picture->height() == height)) {
        return picture;
    }
    return resampleBitmap(*picture, width, height);
}

}  // namespace

std::optional<SkinPicture> SkinPicture::decode(std::span<const std::uint8_t> bytes,
                                               std::string* why) {
    std::unique_ptr<RUZizodGdi> picture =
        CreateImageFromMemory(bytes.data(), std::int64_t(bytes.size()));
    if (!picture) {
        DecodedImage ignored;
        // The second decoder is run only to learn a reason; when it leaves why empty, a generic
        // one is written.
        if (!decodeImage(bytes, ignored, why) && why != nullptr && why->empty()) {
            *why = "not a picture the engine can decode";
        }
        return std::nullopt;
    }
    return SkinPicture(std::move(picture));
}

std::optional<Bitmap> SkinPicture::drawn(int width, int height) const {
    const Bitmap& still = picture_->Image().pixels();
    return atSize(copyOf(still, 0, 0, still.width(), still.height()), width, height);
}

std::optional<Bitmap> SkinPicture::tiled(const Rect& bands, int width, int height) const {
    const Bitmap& still = picture_->Image().pixels();
    const Rect source{0, 0, still.width(), still.height()};
    const Rect target{0, 0, width, height};
    // Bands wider or taller than the picture cannot be cut from it, so nothing is returned.
    if (bands.left + bands.right > source.width() || bands.top + bands.bottom > source.height()) {
        return std::nullopt;
    }
    std::optional<Bitmap> out = Bitmap::create(width, height);
    if (!out) {
        return std::nullopt;
    }
    out->setHasAlpha(true);
    for (int piece = 0; piece < kNineGridPieces; ++piece) {
        const Rect to = nineGridPiece(piece, target, bands);
        const Rect from = nineGridPiece(piece, source, bands);
        // An empty source piece, as from a zero band, is skipped, which also keeps the modulo
        // below from dividing by zero.
        if (from.isEmpty()) {
            continue;
        }
        for (int y = to.top; y < to.bottom; ++y) {
            for (int x = to.left; x < to.right; ++x) {
                // The modulo repeats the source piece from its top left. Example: a 10-wide middle
                // filling 30 target columns maps target column 13 of the piece to source column 13
                // % 10 = 3.
                const std::uint32_t argb = still.argb(from.left + (x - to.left) % from.width(),
                                                      from.top + (y - to.top) % from.height());
                out->setArgb(x, y, still.hasAlpha() ? argb : argb | 0xFF000000u);
            }
        }
    }
    return out;
}

std::optional<Bitmap> SkinPicture::firstFrame(int frameWidth, int width, int height) const {
    const Bitmap& still = picture_->Image().pixels();
    // As the engine cuts a strip: as many frames as whole frame widths fit, each an equal slice.
    const int frames = frameWidth > 0 ? still.width() / frameWidth : 0;
    if (frames <= 0) {
        return std::nullopt;
    }
    // Example: a 100-pixel strip with frameWidth 30 holds 3 frames, so the first is 100 / 3 = 33
    // pixels wide, not 30. A frameWidth of 0, or one wider than the strip, gives nothing.
    return atSize(copyOf(still, 0, 0, still.width() / frames, still.height()), width, height);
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
