// Memory for pictures and surfaces: zeroed when asked, whole for its size, and from about 2 MB on
// starting on a huge page boundary so that the system can back it with huge pages.
#include "LargeBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace tandel {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

TEST(LargeBuffer, BlocksAreZeroedWhenAskedAndWritableToTheirEnd) {
    struct Case {
        const char* what;
        std::size_t size;
        bool zeroed;
        bool hugePageAligned;  // on Linux; the heap's blocks may fall anywhere
    };
    const Case cases[] = {
        {"a small picture", 4096, true, false},
        {"a small picture to be overwritten", 4096, false, false},
        {"just under the rounding limit", kHugePage * 7 / 8 - 1, true, false},
        {"800 x 600 pixels", 800 * 600 * 4, true, true},
        {"800 x 600 pixels to be overwritten", 800 * 600 * 4, false, true},
        {"two huge pages exactly", 2 * kHugePage, true, true},
        {"a surface one byte over", 3 * kHugePage + 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<std::uint8_t[]> block = allocateLargeBlock(c.size, c.zeroed);
        ASSERT_NE(block, nullptr);
        if (c.zeroed) {
            EXPECT_TRUE(std::all_of(block.get(), block.get() + c.size,
                                    [](std::uint8_t byte) { return byte == 0; }));
        }
        std::memset(block.get(), 0xA5, c.size);
        EXPECT_EQ(block[c.size - 1], 0xA5);
#if defined(__linux__)
        if (c.hugePageAligned) {
            EXPECT_EQ(std::uintptr_t(block.get()) % kHugePage, 0u);
        }
#endif
    }
}

}  // namespace
}  // namespace tandel
