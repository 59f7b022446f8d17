// The numbers 0..4 of the custom pictures of one window or of the status bar: which are in use,
// in the order they were taken, and which are free, in the order they were freed. A picture
// added takes the first free number, or the number of its own picture slot.
#pragma once

#include <optional>
#include <vector>

namespace tandel {

class CustomPictureNumbers {
public:
    static constexpr int kLimit = 5;

    CustomPictureNumbers() { Reset(); }

    // Every number free, in order.
    void Reset();
    // The first free number, or wanted when it is free; none when there is no such number.
    std::optional<int> Take(int wanted = -1);
    // A number back at the end of the free ones; one that is free already, or out of range,
    // is ignored.
    void Give(int number);
    // How many are in use.
    int Count() const { return int(used_.size()); }
    bool Full() const { return free_.empty(); }
    const std::vector<int>& Free() const { return free_; }
    const std::vector<int>& Used() const { return used_; }

    bool operator==(const CustomPictureNumbers&) const = default;

private:
    std::vector<int> free_;
    std::vector<int> used_;
};

}  // namespace tandel
