// Where the document keeps the records of one candidate-window layout: by window kind (3
// horizontal, 4 vertical) and split flag (0 combined, 1 split), or by the picture slot of one of
// its window backgrounds (9..14).
#pragma once

#include <cstdint>

#include "SkinFile.h"

namespace tandel {

class SkinDocument;

// The first background slot and the last, and the custom pictures each window may hold.
inline constexpr int kFirstBackgroundSlot = 9;
inline constexpr int kLastBackgroundSlot = 14;

// The window whose background is one of the slots 9..14, and its custom pictures: their
// control ids and picture slots follow one another from the first.
struct BackgroundWindow {
    int backgroundSlot;
    int windowKind;
    int splitFlag;
    int firstControlId;
    int firstPictureSlot;
};
inline constexpr BackgroundWindow kBackgroundWindows[6] = {
    {9, 3, 0, 6, 26},   {10, 4, 0, 6, 31},  {11, 3, 1, 14, 36},
    {12, 3, 1, 22, 41}, {13, 4, 1, 14, 46}, {14, 4, 1, 22, 51},
};
// The window of a background slot; null for any other slot.
const BackgroundWindow* BackgroundWindowOf(int backgroundSlot);

bool IsBackgroundSlot(int slot);

// The composition and the candidate text box of a layout.
TextElement& CompText(SkinDocument& document, int windowKind, int splitFlag);
TextElement& CandText(SkinDocument& document, int windowKind, int splitFlag);
const TextElement& CompText(const SkinDocument& document, int windowKind, int splitFlag);

// The five custom picture records of the window with that background; null for other slots.
ImageElement* CustomPictureRecords(SkinDocument& document, int backgroundSlot);

}  // namespace tandel
