// Picture comparisons shared by the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "Bitmap.h"
#include "Canvas.h"

namespace tandel::testing {

// Equal pixels; where the expected pixel is fully transparent only the alpha counts.
inline ::testing::AssertionResult sameVisiblePixels(const Bitmap& actual, const Bitmap& expected) {
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << " x " << actual.height() << ", expected "
               << expected.width() << " x " << expected.height();
    }
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const std::uint32_t a = actual.argb(x, y), e = expected.argb(x, y);
            if ((e >> 24 == 0) ? (a >> 24 == 0) : (a == e)) {
                continue;
            }
            if (wrong++ == 0) {
                first << "at (" << x << ", " << y << ") 0x" << std::hex << a << ", expected 0x"
                      << e;
            }
        }
    }
    if (wrong != 0) {
        return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first.str();
    }
    return ::testing::AssertionSuccess();
}

// The same size and bytes in both bitmaps.
inline bool samePixels(const Bitmap& a, const Bitmap& b) {
    return a.width() == b.width() && a.height() == b.height() && a.byteSize() == b.byteSize() &&
           std::equal(a.data(), a.data() + a.byteSize(), b.data());
}

// The same bytes in both canvases.
inline bool samePixels(const Canvas& a, const Canvas& b) {
    return a.pixels().byteSize() == b.pixels().byteSize() &&
           std::equal(a.pixels().data(), a.pixels().data() + a.pixels().byteSize(),
                      b.pixels().data());
}

}  // namespace tandel::testing
