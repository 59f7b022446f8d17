// The preview's scroll bars work on positions 0 to 100 whatever the content's size, as a bar with
// that range and a page does: the page is the visible share of the content in hundredths, the
// thumb covers page / 101 of the track, and the position stops where the page reaches the end
// of the range, so that the last position shows the bottom of the content.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tandel {

struct ScrollAxis {
    bool needed = false;
    // The visible share of the content in hundredths, the fraction dropped.
    int page = 0;
    // The highest position the bar reaches.
    int lastPosition = 100;
};

inline ScrollAxis ScrollAxisFor(int content, int view) {
    if (content <= view || content <= 0) {
        return {};
    }
    const int page = int(std::int64_t(std::max(view, 0)) * 100 / content);
    return {true, page, 100 - std::max(page - 1, 0)};
}

// The content pixel shown at the top (or left) edge for a bar position.
inline int ScrollOffsetAt(int position, int content) {
    return int(std::int64_t(position) * content / 100);
}

}  // namespace tandel
