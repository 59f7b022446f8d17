// The windows of the candidate-window layouts, named by the picture slot of their background
// (9..14): the layout each belongs to and the numbering of its custom pictures.
#pragma once

namespace tandel {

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

}  // namespace tandel
