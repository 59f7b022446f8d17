/*
 * Keeps the free custom-picture numbers of one window: Reset frees 0..4, Take removes one, Give
 * returns one.
 */
#include "CustomPictureNumbers.h"

#include <algorithm>

namespace tandel {

void CustomPictureNumbers::Reset() {
    free_ = {0, 1, 2, 3, 4};
}

std::optional<int> CustomPictureNumbers::Take(int wanted) {
    // A negative wish takes the front of the free list, which after Give is not always the
    // smallest.
    auto it = wanted < 0 ? free_.begin() : std::find(free_.begin(), free_.end(), wanted);
    if (it == free_.end()) {
        return std::nullopt;
    }
    const int number = *it;
    free_.erase(it);
    return number;
}

void CustomPictureNumbers::Give(int number) {
    if (number < 0 || number >= kLimit ||
        std::find(free_.begin(), free_.end(), number) != free_.end()) {
        return;
    }
    free_.push_back(number);
}

}  // namespace tandel
