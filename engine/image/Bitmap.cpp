/*
 * Allocates and manages Bitmap pixel buffers. Sizes are checked against the limits in Bitmap.h
 * first. Pixels go on the heap, or for decoded pictures with the global switch on, through
 * allocateLargeBlock. data() relies on detach for copy-on-write when pixels are shared.
 */
#include "Bitmap.h"

#include <atomic>
#include <cstring>

#include "LargeBuffer.h"

namespace tandel {
namespace {

// Read by allocate for each decoded bitmap, so a change affects only later allocations.
std::atomic<bool> gDecodedInHugePages{false};

// Huge pages asked for where the heap maps fresh memory.
std::shared_ptr<std::uint8_t[]> heapPixels(std::size_t size, bool zeroed) {
    // The array form of shared_ptr frees with delete[].
    std::shared_ptr<std::uint8_t[]> pixels(new std::uint8_t[size]);
    preferHugePages(pixels.get(), size);
    if (zeroed) {
        std::memset(pixels.get(), 0, size);
    }
    return pixels;
}

}  // namespace

void keepDecodedPicturesInHugePages(bool on) {
    gDecodedInHugePages = on;
}

bool withinImageLimits(std::int64_t width, std::int64_t height, int maxSide) {
    // The product is taken in 64 bits. For example, 8192 x 8192 = 64 Mi pixels equals
    // kMaxImagePixels and passes.
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           std::uint64_t(width) * std::uint64_t(height) <= kMaxImagePixels;
}

bool withinPictureLimits(std::int64_t width, std::int64_t height) {
    // For example, 8192 x 8192 passes withinImageLimits but exceeds the 16 Mi pixels allowed for a
    // picture.
    return withinImageLimits(width, height) &&
           std::uint64_t(width) * std::uint64_t(height) <= kMaxPicturePixels;
}

std::optional<Bitmap> Bitmap::create(int width, int height, int maxSide) {
    if (!withinImageLimits(width, height, maxSide)) {
        return std::nullopt;
    }
    // Not flagged as decoded, so it always comes from the heap.
    return allocate(width, height, true, false);
}

std::optional<Bitmap> Bitmap::createToOverwrite(int width, int height) {
    if (!withinPictureLimits(width, height)) {
        return std::nullopt;
    }
    return allocate(width, height, false, true);
}

Bitmap Bitmap::allocate(int width, int height, bool zeroed, bool decoded) {
    Bitmap bitmap;
    bitmap.width_ = width;
    bitmap.height_ = height;
    // Four bytes per pixel: 100 x 50 gives 20000. The limits keep this from overflowing.
    bitmap.byteSize_ = 4 * std::size_t(width) * std::size_t(height);
    bitmap.pixels_ = decoded && gDecodedInHugePages ? allocateLargeBlock(bitmap.byteSize_, zeroed)
                                                    : heapPixels(bitmap.byteSize_, zeroed);
    return bitmap;
}

void Bitmap::detach() {
    // The private copy always comes from the heap. Other bitmaps keep the old buffer.
    std::shared_ptr<std::uint8_t[]> own = heapPixels(byteSize_, false);
    std::memcpy(own.get(), pixels_.get(), byteSize_);
    pixels_ = std::move(own);
}

std::uint32_t Bitmap::argb(int x, int y) const {
    std::uint32_t value;
    std::memcpy(&value, pixel(x, y), 4);
    return value;
}

void Bitmap::setArgb(int x, int y, std::uint32_t argb) {
    std::memcpy(pixel(x, y), &argb, 4);
}

Bitmap Bitmap::cropped(int x, int y, int width, int height) const {
    Bitmap out = allocate(width, height, false, false);
    out.hasAlpha_ = hasAlpha_;
    for (int r = 0; r < height; ++r) {
        // out.stride() is 4 * width, so each copy takes exactly one cropped row.
        std::memcpy(out.row(r), pixel(x, y + r), out.stride());
    }
    return out;
}

}  // namespace tandel
