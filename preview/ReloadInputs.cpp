#include "ReloadInputs.h"

#include <cstring>

#include "Dpi.h"
#include "SkinParser.h"

namespace tandel {

ReloadInputs::ReloadInputs(std::span<const std::uint8_t> payload, std::uint16_t entryCount,
                           const std::array<PictureKey, kSlotCount>& keys, int kind,
                           const ISchemeInfo* scenario)
    : kind_(kind), scenario_(scenario) {
    const CDPI& dpi = CDPI::Instance();
    scaling_ = {dpi.scale, dpi.halfScale, dpi.enabled, dpi.highDpi};
    if (const SkinSettings* settings = ResourceCache::Instance().settings) {
        settings_.emplace();
        std::memcpy(settings_->data(), settings, sizeof(SkinSettings));
    }
    const std::size_t directorySize = sizeof(DirEntry) * std::size_t(entryCount);
    if (directorySize > payload.size()) {
        return;  // the load refuses the payload without reading an entry
    }
    const std::span<const std::uint8_t> data = payload.subspan(directorySize);
    entries_.reserve(entryCount);
    for (std::size_t i = 0; i < entryCount; ++i) {
        DirEntry e;
        std::memcpy(&e, payload.data() + sizeof(DirEntry) * i, sizeof e);
        // The load passes over entries beyond the ids or the data area, as missing.
        if (e.id >= kSlotCount || std::uint64_t(e.offset) + e.size > data.size()) {
            continue;
        }
        if (e.id <= kSplitVId && e.id != kind) {
            continue;
        }
        const std::span<const std::uint8_t> bytes = data.subspan(e.offset, e.size);
        Entry entry{e.id, e.type, {}, {}};
        if (e.id >= kFirstPictureSlot) {
            // The load takes the key it is handed when its size is the entry's, else works it out.
            const PictureKey& known = keys[e.id];
            entry.picture = known.size == e.size ? known : pictureKey(bytes);
        } else {
            entry.section.assign(bytes.begin(), bytes.end());
        }
        entries_.push_back(std::move(entry));
    }
}

}  // namespace tandel
