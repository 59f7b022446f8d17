/*
 * Keeps the numbers 0..4 split between a free list and a used list; Take and Give each move one
 * number across, so every number stays in exactly one list.
 */
#include "CustomPictureNumbers.h"

#include <algorithm>

namespace tandel {

void CustomPictureNumbers::Reset() {
    free_ = {0, 1, 2, 3, 4};
    used_.clear();
}

std::optional<int> CustomPictureNumbers::Take(int wanted) {
    // A negative wanted picks the oldest free number; with nothing free, begin equals end and both
    // cases return nothing.
    auto it = wanted < 0 ? free_.begin() : std::find(free_.begin(), free_.end(), wanted);
    if (it == free_.end()) {
        return std::nullopt;
    }
    const int number = *it;
    free_.erase(it);
    used_.push_back(number);
    return number;
}

void CustomPictureNumbers::Give(int number) {
    const auto used = std::find(used_.begin(), used_.end(), number);
    if (used == used_.end()) {
        return;
    }
    used_.erase(used);
    free_.push_back(number);
}

}  // namespace tandel
