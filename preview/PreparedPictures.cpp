#include "PreparedPictures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <thread>

#include "SkinFileReader.h"
#include "WorkProgress.h"

namespace tandel {

PreparedPictures PreparedPictures::prepare(OpenedSkinFile& file, WorkProgress* progress,
                                           double pictureScale) {
    const SkinFileContents& contents = file.contents;
    std::vector<int> slots;
    std::uint64_t total = 0;
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        if (contents.present[slot]) {
            slots.push_back(slot);
            total += contents.entries[slot].size;
        }
    }
    // Scaling a picture counts as much work as decoding it.
    const bool scaling = std::abs(pictureScale - 1.0) > 1e-10;
    if (progress != nullptr) {
        progress->addToTotal(scaling ? 2 * total : total);
    }
    // The largest first, so that the threads finish close together.
    std::ranges::sort(slots, [&](int a, int b) {
        return contents.entries[a].size > contents.entries[b].size;
    });

    // The store keeps the pictures where they lie in the payload rather than copies of them:
    // copying a large skin's pictures into fresh memory costs as long as decoding them.
    const std::shared_ptr<const std::uint8_t[]> payload(contents.payload, contents.payload->data());

    std::array<PictureKey, kSlotCount> keys{};
    std::vector<SharedBytes> held(slots.size());
    std::vector<std::unique_ptr<RUZizodGdi>> scaled(slots.size());
    std::atomic<std::size_t> next{0};
    auto prepareSome = [&] {
        PictureStore& store = PictureStore::Instance();
        for (std::size_t i = next++; i < slots.size(); i = next++) {
            if (progress != nullptr && progress->cancelled()) {
                return;
            }
            const int slot = slots[i];
            const std::span<const std::uint8_t> bytes = contents.item(slot);
            const PictureKey key = pictureKey(bytes);
            keys[std::size_t(slot)] = key;
            try {
                held[i] = store.intern(bytes, key, payload);
                scaled[i] = store.load(bytes, key);
            } catch (const std::bad_alloc&) {
                // Left to the preview's load, which refuses what does not fit.
            }
            if (progress != nullptr) {
                progress->advance(bytes.size());
            }
            if (scaling) {
                try {
                    if (scaled[i] && !(progress != nullptr && progress->cancelled())) {
                        // The engine's own scaling, whose result the cache keeps for its load.
                        scaled[i]->Scale(pictureScale);
                    }
                } catch (const std::bad_alloc&) {
                    scaled[i].reset();
                }
                if (progress != nullptr) {
                    progress->advance(bytes.size());
                }
            }
        }
    };
    {
        // Each picture decodes on one core; different pictures on all of them.
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::jthread> helpers;
        for (std::size_t k = 1; k < std::min(cores, slots.size()); ++k) {
            helpers.emplace_back(prepareSome);
        }
        prepareSome();
    }
    PreparedPictures prepared;
    if (progress != nullptr && progress->cancelled()) {
        return prepared;
    }
    file.pictureKeys = keys;
    std::erase(held, nullptr);
    prepared.held_ = std::move(held);
    if (scaling) {
        std::erase(scaled, nullptr);
        prepared.scaled_ = std::move(scaled);
    }
    return prepared;
}

}  // namespace tandel
