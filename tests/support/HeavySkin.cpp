/*
 * Fills a SkinDocument with large pictures for the heavy preview skin. Each of 41 slots (9 to 14,
 * 26 to 55, 81 to 85) gets an 800 x 600 file, written into the temporary folder and imported: slot
 * 26 a four-frame animated GIF, the rest photo-like PNGs seeded with their slot number. Then every
 * custom picture in the seven custom picture arrays is given that same size.
 */
#include "HeavySkin.h"

#include "Pictures.h"

namespace tandel {

void makeHeavyPreviewSkin(SkinDocument& doc, const testing::TemporaryFolder& folder) {
    std::vector<int> slots;
    for (int slot = 9; slot <= 14; ++slot) {
        slots.push_back(slot);
    }
    for (int slot = 26; slot <= 55; ++slot) {
        slots.push_back(slot);
    }
    for (int slot = 81; slot <= 85; ++slot) {
        slots.push_back(slot);
    }
    for (int slot : slots) {
        const bool animated = slot == 26;
        std::filesystem::path path = folder / (std::to_string(slot) + (animated ? ".gif" : ".png"));
        testing::writeFile(path, animated ? testing::animatedGifBytes(800, 600, 4)
                                          : testing::photoPngBytes(800, 600, slot));
        doc.importPicture(slot, path);
    }
    // Custom pictures take their picture's size, as the custom picture page sets it.
    auto size = [](ImageElement& e) {
        e.width = 800;
        e.height = 600;
    };
    for (int k = 0; k < kCustomPictureCount; ++k) {
        size(doc.comboH.customPictures[k]);
        size(doc.comboV.customPictures[k]);
        size(doc.splitH.compCustomPictures[k]);
        size(doc.splitH.candCustomPictures[k]);
        size(doc.splitV.compCustomPictures[k]);
        size(doc.splitV.candCustomPictures[k]);
        size(doc.status.customPictures[k]);
    }
}

}  // namespace tandel
