/*
 * Finds a background slot's window by its offset from slot 9 in kBackgroundWindows; slots outside
 * 9..14 give null.
 */
#include "BackgroundWindows.h"

namespace tandel {

const BackgroundWindow* BackgroundWindowOf(int backgroundSlot) {
    if (!IsBackgroundSlot(backgroundSlot)) {
        return nullptr;
    }
    return &kBackgroundWindows[backgroundSlot - kFirstBackgroundSlot];
}

bool IsBackgroundSlot(int slot) {
    return slot >= kFirstBackgroundSlot && slot <= kLastBackgroundSlot;
}

}  // namespace tandel
