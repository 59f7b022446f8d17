/*
 * Implements the content-keyed picture store as a list ordered by recent use, plus a hash index
 * from key to list position. intern and load both look up or create the entry under the mutex,
 * move it to the front and add the cost of anything newly kept, then trim from the back. load
 * decodes outside the lock, and when two threads decode the same key, only the first result to
 * return is kept.
 */
#include "PictureStore.h"

#include <algorithm>
#include <cstring>

#include "LargeBuffer.h"

namespace tandel {

PictureStore& PictureStore::Instance() {
    static PictureStore store;
    return store;
}

PictureStore::Entries::iterator PictureStore::find(const PictureKey& key) {
    auto found = index_.find(key);
    if (found == index_.end()) {
        // A missing key gets an empty entry at the front for the caller to fill; such an entry
        // costs nothing until bytes or pixels are added.
        entries_.push_front(Entry{key, nullptr, nullptr, false, 0});
        index_[key] = entries_.begin();
        return entries_.begin();
    }
    // splice moves the node without copying it, so the iterators held in index_ stay valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return entries_.begin();
}

PictureBytes::PictureBytes(std::span<const std::uint8_t> bytes) {
    std::shared_ptr<std::uint8_t[]> block =
        allocateLargeBlock(std::max<std::size_t>(bytes.size(), 1), false);
    std::copy(bytes.begin(), bytes.end(), block.get());
    // The span keeps the real size, even though an empty input allocates one byte so the block is
    // never zero-sized.
    bytes_ = std::span<const std::uint8_t>(block.get(), bytes.size());
    block_ = std::move(block);
}

SharedBytes PictureStore::intern(std::span<const std::uint8_t> bytes, const PictureKey& key,
                                 std::shared_ptr<const std::uint8_t[]> block) {
    std::lock_guard guard(lock_);
    Entries::iterator entry = find(key);
    // Bytes are counted once per key; later calls with the same key get the kept copy and ignore
    // their own bytes and block.
    if (!entry->bytes) {
        entry->bytes =
            block != nullptr
                ? std::make_shared<const PictureBytes>(std::move(block), bytes)
                : std::make_shared<const PictureBytes>(bytes);
        entry->cost += bytes.size();
        keptBytes_ += bytes.size();
    }
    SharedBytes shared = entry->bytes;
    trim(true);
    return shared;
}

std::unique_ptr<RUZizodGdi> PictureStore::load(std::span<const std::uint8_t> bytes,
                                               const PictureKey& key) {
    {
        std::lock_guard guard(lock_);
        Entries::iterator entry = find(key);
        if (entry->decoded) {
            // Each caller gets its own copy; a decode that failed before is remembered, so null
            // comes back without another attempt.
            std::unique_ptr<RUZizodGdi> copy = entry->loaded ? entry->loaded->Copy() : nullptr;
            trim(true);
            return copy;
        }
    }
    // Decoded without the lock, so that a thread opening a skin does not hold up the window's
    // thread, and two threads may decode different pictures at once.
    auto picture = std::make_unique<RUZizodGdi>();
    if (bytes.empty() || !picture->LoadFromMemory(bytes.data(), std::int64_t(bytes.size()))) {
        picture.reset();
    }
    std::lock_guard guard(lock_);
    Entries::iterator entry = find(key);
    // Another thread may have decoded the same key meanwhile, or the entry may have been trimmed
    // and recreated; only an entry not yet marked decoded takes this picture.
    if (!entry->decoded) {
        entry->decoded = true;
        if (picture) {
            const std::size_t cost = picture->PixelBytes();
            entry->cost += cost;
            keptBytes_ += cost;
            entry->loaded = std::move(picture);
        }
    }
    std::unique_ptr<RUZizodGdi> copy = entry->loaded ? entry->loaded->Copy() : nullptr;
    trim(true);
    return copy;
}

void PictureStore::trim(bool keepFront) {
    // Entries whose bytes a cache still holds stay.
    for (auto it = entries_.end(); keptBytes_ > budget_ && it != entries_.begin();) {
        --it;
        // A use_count above one means something besides the store holds the bytes.
        if ((keepFront && it == entries_.begin()) || (it->bytes && it->bytes.use_count() > 1)) {
            continue;
        }
        keptBytes_ -= it->cost;
        index_.erase(it->key);
        it = entries_.erase(it);
    }
}

void PictureStore::setBudget(std::size_t bytes) {
    std::lock_guard guard(lock_);
    budget_ = bytes;
    // Lowering the budget trims at once, without sparing the most recent entry.
    trim(false);
}

std::size_t PictureStore::keptBytes() const {
    std::lock_guard guard(lock_);
    return keptBytes_;
}

void PictureStore::clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
    index_.clear();
    keptBytes_ = 0;
}

}  // namespace tandel
