/*
 * Maps a candidate-window layout, given by window kind and split flag or by a background slot, to
 * the records SkinDocument holds for it. Any window kind other than 4 selects the horizontal
 * records.
 */
#include "WindowRecords.h"

#include "SkinDocument.h"

namespace tandel {

const BackgroundWindow* BackgroundWindowOf(int backgroundSlot) {
    if (!IsBackgroundSlot(backgroundSlot)) {
        return nullptr;
    }
    // Indexes kBackgroundWindows by offset, which matches because the table lists slots 9..14 in
    // order; for example, slot 11 reads entry 2.
    return &kBackgroundWindows[backgroundSlot - kFirstBackgroundSlot];
}

bool IsBackgroundSlot(int slot) {
    return slot >= kFirstBackgroundSlot && slot <= kLastBackgroundSlot;
}

TextElement& CompText(SkinDocument& document, int windowKind, int splitFlag) {
    // Any nonzero split flag selects the split layout.
    if (splitFlag != 0) {
        return windowKind == 4 ? document.splitV.compText : document.splitH.compText;
    }
    return windowKind == 4 ? document.comboV.compText : document.comboH.compText;
}

const TextElement& CompText(const SkinDocument& document, int windowKind, int splitFlag) {
    // The non-const overload only selects a member, so the const overload reuses it and hands the
    // reference back as const.
    return CompText(const_cast<SkinDocument&>(document), windowKind, splitFlag);
}

TextElement& CandText(SkinDocument& document, int windowKind, int splitFlag) {
    if (splitFlag != 0) {
        return windowKind == 4 ? document.splitV.candText : document.splitH.candText;
    }
    return windowKind == 4 ? document.comboV.candText : document.comboH.candText;
}

// The split windows have separate composition and candidate records, one for each of their two
// backgrounds; slots outside 9..14 give null.
ImageElement* CustomPictureRecords(SkinDocument& document, int backgroundSlot) {
    switch (backgroundSlot) {
        case 9: return document.comboH.customPictures;
        case 10: return document.comboV.customPictures;
        case 11: return document.splitH.compCustomPictures;
        case 12: return document.splitH.candCustomPictures;
        case 13: return document.splitV.compCustomPictures;
        case 14: return document.splitV.candCustomPictures;
        default: return nullptr;
    }
}

}  // namespace tandel
