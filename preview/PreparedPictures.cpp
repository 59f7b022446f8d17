#include "PreparedPictures.h"

#include "SkinFileReader.h"
#include "WorkProgress.h"

namespace tandel {

PreparedPictures PreparedPictures::prepare(OpenedSkinFile& file, WorkProgress* progress) {
    PreparedPictures prepared;
    const SkinFileContents& contents = file.contents;
    if (progress != nullptr) {
        std::uint64_t total = 0;
        for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
            total += contents.present[slot] ? contents.entries[slot].size : 0;
        }
        progress->addToTotal(total);
    }
    std::array<PictureKey, kSlotCount> keys{};
    PictureStore& store = PictureStore::Instance();
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        if (!contents.present[slot]) {
            continue;
        }
        if (progress != nullptr && progress->cancelled()) {
            return prepared;
        }
        const std::span<const std::uint8_t> bytes = contents.item(slot);
        const PictureKey key = pictureKey(bytes);
        keys[std::size_t(slot)] = key;
        prepared.held_.push_back(store.intern(bytes, key));
        store.load(bytes, key);
        if (progress != nullptr) {
            progress->advance(bytes.size());
        }
    }
    file.pictureKeys = keys;
    return prepared;
}

}  // namespace tandel
