// Pictures resampled to a new size, kept by the pixels they were made from. The engine scales
// every picture it loads to the screen's DPI, and the editor reloads engine objects after every
// edit: on a screen of twice the DPI, a skin of large pictures took seconds to reload, each time
// resampling the very same pixels again. Pixels are shared copy-on-write (Bitmap.h), and an
// entry holds both the source and the result, so that neither can change under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "Bitmap.h"

namespace tandel {

class ResampleCache {
public:
    static ResampleCache& Instance();

    // resampleBitmap(source, width, height), shared with the earlier result for the same pixels
    // and size when there is one.
    std::optional<Bitmap> resampled(const Bitmap& source, int width, int height);

    // How many bytes of results the cache keeps beyond those in use elsewhere.
    void setBudget(std::size_t bytes);
    std::size_t keptBytes() const;
    void clear();

private:
    struct Key {
        const std::uint8_t* pixels;
        int sourceWidth, sourceHeight;
        bool hasAlpha;
        int width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        Bitmap source;
        Bitmap result;
    };
    using Entries = std::list<Entry>;  // most recently used first

    // Drops the entries whose source nothing else holds, then those whose result nothing else
    // holds, oldest first, until the cache is within its budget.
    void trim();

    mutable std::mutex lock_;
    Entries entries_;
    std::unordered_map<Key, Entries::iterator, KeyHash> index_;
    std::size_t keptBytes_ = 0;
    std::size_t budget_ = std::size_t(128) << 20;
};

}  // namespace tandel
