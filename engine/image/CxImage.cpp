/*
 * Wraps one picture for drawing and saving. decode and loadFile put the still picture, or an
 * animation's composed first frame, in pixels_ and keep the rest of the decoded data in decoded_.
 * resample, encode and both draw methods work on pixels_. Both draw methods clip through drawArea
 * and hand each clipped row to an operation through forEachRow.
 */
#include "CxImage.h"

#include <cstring>

#include "Canvas.h"
#include "Codecs.h"
#include "Compositing.h"
#include "FileBytes.h"
#include "FrameComposer.h"
#include "ResampleCache.h"
#include "RowCompositing.h"

namespace tandel {
namespace {

// Picture files larger than this cannot hold a picture within the size limits.
constexpr std::size_t kMaxPictureFileSize = std::size_t(512) << 20;

// The area of the canvas a draw may touch, with the mapping from canvas to picture pixels.
struct DrawArea {
    Rect area;
    bool stretched;
    // Picture pixels per canvas pixel: a 100-wide picture drawn 200 wide gives columnRatio 0.5.
    float columnRatio;
    float rowRatio;
};

std::optional<DrawArea> drawArea(const Canvas& canvas, const Bitmap& picture, int x, int y,
                                 int width, int height, const Rect* clip) {
    Rect destination{x, y, x + width, y + height};
    Rect area = canvas.clipBox().intersected(destination);
    if (clip != nullptr) {
        area = area.intersected(*clip);
    }
    // Only an inverted rectangle is refused. An empty but ordered one passes, forEachRow draws
    // nothing and the caller still returns 1.
    if (area.right < area.left || area.bottom < area.top) {
        return std::nullopt;
    }
    return DrawArea{area.intersected(canvas.bounds()),
                    width != picture.width() || height != picture.height(),
                    float(picture.width()) / float(width), float(picture.height()) / float(height)};
}

// Calls op(canvasRow, pictureRow, count) for every row of the area: nearest neighbour with
// single-precision ratios, rows counted from the picture's bottom line as the renderer does.
// Stretched rows are gathered first so that op always sees runs of pixels.
template <typename Op>
void forEachRow(Canvas& canvas, const Bitmap& picture, int x, int y, const DrawArea& d, Op op) {
    const Rect& a = d.area;
    if (a.isEmpty()) {
        return;
    }
    if (!d.stretched) {
        for (int cy = a.top; cy < a.bottom; ++cy) {
            op(canvas.pixels().pixel(a.left, cy), picture.pixel(a.left - x, cy - y), a.width());
        }
        return;
    }
    std::vector<int> columns(std::size_t(a.width()));
    for (int cx = a.left; cx < a.right; ++cx) {
        // Drawing 4 picture columns 8 wide gives ratio 0.5, so canvas column x + 5 reads column
        // int(2.5) = 2. The clamp keeps float rounding inside the picture.
        int column = int(float(cx - x) * d.columnRatio);
        columns[std::size_t(cx - a.left)] = std::clamp(column, 0, picture.width() - 1);
    }
    std::vector<std::uint32_t> gathered(std::size_t(a.width()));
    const float imageHeight = float(picture.height());
    int gatheredRow = -1;
    for (int cy = a.top; cy < a.bottom; ++cy) {
        // Drawing a picture 4 rows high into 8 rows gives ratio 0.5. Canvas rows y and y + 1 give
        // int(3.5) and int(3), both 3 from the bottom, so both read row 0. Row y + 2 gives
        // int(2.5) = 2, so it reads row 1.
        int fromBottom = int(imageHeight - float(cy - y + 1) * d.rowRatio);
        fromBottom = std::clamp(fromBottom, 0, picture.height() - 1);
        const int row = picture.height() - 1 - fromBottom;
        // Consecutive canvas rows that map to the same picture row reuse the gathered pixels.
        if (row != gatheredRow) {
            const std::uint8_t* srcRow = picture.row(row);
            for (std::size_t i = 0; i < gathered.size(); ++i) {
                std::memcpy(&gathered[i], srcRow + 4 * std::size_t(columns[i]), 4);
            }
            gatheredRow = row;
        }
        op(canvas.pixels().pixel(a.left, cy),
           reinterpret_cast<const std::uint8_t*>(gathered.data()), a.width());
    }
}

}  // namespace

bool CxImage::decode(std::span<const std::uint8_t> bytes, std::string* why) {
    DecodedImage decoded;
    if (!decodeImage(bytes, decoded, why)) {
        return false;
    }
    if (decoded.frames.empty()) {
        pixels_ = std::move(decoded.still);
    } else {
        // Only one frame is composed, since each composed frame is a full canvas.
        std::vector<Bitmap> first = composeFrames(decoded, 1);
        if (first.empty()) {
            if (why != nullptr) {
                *why = "the animation's first frame cannot be composed";
            }
            return false;
        }
        pixels_ = std::move(first.front());
    }
    // pixels_ now owns the shown picture, so decoded_ keeps the frames without a second bitmap.
    decoded.still = Bitmap{};
    decoded_ = std::move(decoded);
    return true;
}

bool CxImage::loadFile(const std::filesystem::path& path, std::string* why) {
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kMaxPictureFileSize);
    if (!bytes) {
        if (why != nullptr) {
            *why = "cannot read " + path.string();
        }
        return false;
    }
    return decode(*bytes, why);
}

bool CxImage::resample(int width, int height) {
    // On failure pixels_ stays as it was.
    std::optional<Bitmap> resampled = ResampleCache::Instance().resampled(pixels_, width, height);
    if (!resampled) {
        return false;
    }
    pixels_ = std::move(*resampled);
    return true;
}

std::optional<std::vector<std::uint8_t>> CxImage::encode(int type) const {
    if (!isValid()) {
        return std::nullopt;
    }
    switch (type) {
        case kSaveBmp: return encodeBmp(pixels_);
        case kSaveJpeg: return encodeJpeg(pixels_);
        case kSaveGif: return encodeGif(pixels_);
        // Any type other than the three listed is written as PNG. JPEG uses its default quality of
        // 90.
        default: return encodePng(pixels_);
    }
}

bool CxImageEx::createFromBgra(const std::uint8_t* pixels, int width, int height) {
    // pixels must hold byteSize bytes of BGRA rows. Dropping decoded_ leaves no earlier animation
    // attached to the new picture.
    std::optional<Bitmap> bitmap = Bitmap::create(width, height);
    if (pixels == nullptr || !bitmap) {
        return false;
    }
    std::memcpy(bitmap->data(), pixels, bitmap->byteSize());
    bitmap->setHasAlpha(true);
    pixels_ = std::move(*bitmap);
    decoded_ = DecodedImage{};
    return true;
}

int CxImageEx::drawToCanvas(Canvas& canvas, int x, int y, int width, int height,
                            const Rect* clip) const {
    // Only alpha canvases are drawn on. A negative width or height means the picture's own size,
    // and a zero one draws nothing.
    if (!isValid() || !canvas.isAlphaCanvas()) {
        return 0;
    }
    if (width < 0 || height < 0) {
        width = this->width();
        height = this->height();
    }
    if (width == 0 || height == 0) {
        return 0;
    }
    std::optional<DrawArea> d = drawArea(canvas, pixels_, x, y, width, height, clip);
    if (!d) {
        return 0;
    }
    if (pixels_.hasAlpha()) {
        forEachRow(canvas, pixels_, x, y, *d, blendRow);
    } else {
        forEachRow(canvas, pixels_, x, y, *d, copyRowOpaque);
    }
    return 1;
}

int CxImageEx::drawBlended(Canvas& canvas, const Rect& rect, const Rect* clip) const {
    if (!isValid() || rect.isEmpty() || canvas.pixels().isEmpty()) {
        return 0;
    }
    std::optional<DrawArea> d =
        drawArea(canvas, pixels_, rect.left, rect.top, rect.width(), rect.height(), clip);
    if (!d) {
        return 0;
    }
    const bool alpha = pixels_.hasAlpha();
    forEachRow(canvas, pixels_, rect.left, rect.top, *d,
               [alpha](std::uint8_t* dst, const std::uint8_t* src, int n) {
                   for (int i = 0; i < n; ++i, dst += 4, src += 4) {
                       // Without alpha every pixel is opaque. Transparent pixels leave the canvas
                       // alone and opaque ones replace it.
                       unsigned a = alpha ? src[3] : 255;
                       if (a == 0) {
                           continue;
                       }
                       unsigned keep = 255 - a;
                       for (int c = 0; c < 3; ++c) {
                           // Mixed pixels shift by 8 rather than divide by 255. Canvas 200 under
                           // picture 100 at alpha 128 gives (200 x 127 + 100 x 128) >> 8 = 149.
                           dst[c] =
                               a == 255 ? src[c] : std::uint8_t((dst[c] * keep + src[c] * a) >> 8);
                       }
                       // The canvas pixel ends opaque whatever it was before.
                       dst[3] = 255;
                   }
               });
    return 1;
}

}  // namespace tandel
