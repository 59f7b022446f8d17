#include "PreparedPictures.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "LargeBuffer.h"
#include "SkinFileReader.h"
#include "WorkProgress.h"

namespace tandel {

PreparedPictures PreparedPictures::prepare(OpenedSkinFile& file, WorkProgress* progress) {
    const SkinFileContents& contents = file.contents;
    std::vector<int> slots;
    std::uint64_t total = 0;
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        if (contents.present[slot]) {
            slots.push_back(slot);
            total += contents.entries[slot].size;
        }
    }
    if (progress != nullptr) {
        progress->addToTotal(total);
    }
    // The largest first, so that the threads finish close together.
    std::ranges::sort(slots, [&](int a, int b) {
        return contents.entries[a].size > contents.entries[b].size;
    });

    // The store's copies of the pictures side by side in one block: fresh memory costs a page
    // fault for every 4 KB first touched, and one block of them all comes in huge pages.
    std::vector<std::size_t> offsets(slots.size());
    std::size_t copies = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        offsets[i] = copies;
        copies += contents.entries[slots[i]].size;
    }
    std::shared_ptr<std::uint8_t[]> block;
    try {
        block = allocateLargeBlock(std::max<std::size_t>(copies, 1), false);
    } catch (const std::bad_alloc&) {
        // Each picture is copied on its own.
    }

    std::array<PictureKey, kSlotCount> keys{};
    std::vector<SharedBytes> held(slots.size());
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
                if (block != nullptr) {
                    std::uint8_t* copy = block.get() + offsets[i];
                    std::copy(bytes.begin(), bytes.end(), copy);
                    held[i] = store.intern(std::span(copy, bytes.size()), key, block);
                } else {
                    held[i] = store.intern(bytes, key);
                }
                store.load(bytes, key);
            } catch (const std::bad_alloc&) {
                // Left to the preview's load, which refuses what does not fit.
            }
            if (progress != nullptr) {
                progress->advance(bytes.size());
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
    return prepared;
}

}  // namespace tandel
