/*
 * Memoises resampleBitmap results, keyed by the source's pixel address, source size and alpha
 * flag, and the target size. Entries sit in a list ordered by use, with a hash index into it, and
 * one mutex guards both. resampled moves a hit to the front, and each insertion or budget change
 * calls trim with the lock held.
 */
#include "ResampleCache.h"

#include <functional>

#include "Resample.h"

namespace tandel {

ResampleCache& ResampleCache::Instance() {
    static ResampleCache cache;
    return cache;
}

// Folds the pointer's hash and the five ints together as hash * 31 + value, in the order listed.
std::size_t ResampleCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<const std::uint8_t*>()(key.pixels);
    for (int value :
         {key.sourceWidth, key.sourceHeight, int(key.hasAlpha), key.width, key.height}) {
        hash = hash * 31 + std::size_t(value);
    }
    return hash;
}

std::optional<Bitmap> ResampleCache::resampled(const Bitmap& source, int width, int height) {
    const Key key{source.data(), source.width(), source.height(), source.hasAlpha(), width, height};
    {
        std::lock_guard guard(lock_);
        if (auto found = index_.find(key); found != index_.end()) {
            // A hit moves to the front, so trim's oldest-first pass reaches it last.
            entries_.splice(entries_.begin(), entries_, found->second);
            return found->second->result;
        }
    }
    // Resampled without the lock: a thread opening a skin may scale its pictures while the
    // window's thread loads others.
    std::optional<Bitmap> result = resampleBitmap(source, width, height);
    if (!result) {
        return result;
    }
    std::lock_guard guard(lock_);
    // Another thread may have stored the same key while this one resampled; that earlier result is
    // returned and this one is dropped.
    if (auto found = index_.find(key); found != index_.end()) {
        return found->second->result;
    }
    entries_.push_front(Entry{key, source, *result});
    index_[key] = entries_.begin();
    keptBytes_ += result->byteSize();
    // The caller still holds source and result here, so neither of trim's passes drops the new
    // entry.
    trim();
    return result;
}

void ResampleCache::trim() {
    // An entry whose source nothing else holds can never be asked for again.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->source.isShared()) {
            ++it;
            continue;
        }
        keptBytes_ -= it->result.byteSize();
        index_.erase(it->key);
        it = entries_.erase(it);
    }
    // Walks from the back. erase returns the element after the erased one, so the next --it lands
    // on the entry before it.
    for (auto it = entries_.end(); keptBytes_ > budget_ && it != entries_.begin();) {
        --it;
        if (it->result.isShared()) {
            continue;
        }
        keptBytes_ -= it->result.byteSize();
        index_.erase(it->key);
        it = entries_.erase(it);
    }
}

void ResampleCache::setBudget(std::size_t bytes) {
    std::lock_guard guard(lock_);
    budget_ = bytes;
    trim();
}

std::size_t ResampleCache::keptBytes() const {
    std::lock_guard guard(lock_);
    return keptBytes_;
}

void ResampleCache::clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
    index_.clear();
    keptBytes_ = 0;
}

}  // namespace tandel
