// A skin document's state as the author's edits leave it, whole, so that an undo can put it
// back: the sections and options, the font page cache, the pictures with their paths and
// flags, the custom picture nodes, and the opened file's data the pictures may borrow from. Owned picture bytes are
// shared with the document, never copied. The file header is not part of it: only a save (the
// information and its stamp) and the layout step (its counts) write it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "SkinDocument.h"

namespace tandel {

struct SkinSnapshot {
    SkinSections sections;
    std::array<PictureSlot, kSlotCount> pictures;
    std::array<std::filesystem::path, kSlotCount> picturePaths;
    std::array<std::uint8_t, kSlotCount> pictureIncluded;
    std::array<std::int32_t, kSlotCount> pictureAnimated;
    std::int32_t animationMode;
    std::array<FontSetting, 6> fontSettings;
    std::array<ColourSetting, 4> colourSettings;
    std::array<DirEntry, kSlotCount> openedPictures;
    std::uint8_t openedFromFile;
    std::shared_ptr<const std::vector<std::uint8_t>> openedPayload;
    std::size_t openedDataOffset;
    std::array<CustomPictureNumbers, 7> customNodes;
    FcitxSettings fcitxSettings;
};

// Whether two snapshots hold the same state. A picture is the same when it is the same bytes
// in the same place, whatever its revision: a picture borrowed anew from where it was is no
// change.
bool sameState(const SkinSnapshot& a, const SkinSnapshot& b);
bool samePictures(const SkinSnapshot& a, const SkinSnapshot& b);

}  // namespace tandel
