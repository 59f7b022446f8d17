// Resampled pictures kept by the pixels they came from: the same pixels and size give the kept
// result, anything else is resampled anew, and copy-on-write keeps both sides from changing.
#include "ResampleCache.h"

#include <gtest/gtest.h>

#include "Resample.h"

namespace tandel {
namespace {

class ResampleCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache().clear(); }
    void TearDown() override {
        cache().setBudget(std::size_t(128) << 20);
        cache().clear();
    }
    static ResampleCache& cache() { return ResampleCache::Instance(); }

    // A picture whose every pixel differs, so that a wrong source or size shows.
    static Bitmap gradient(int width, int height, std::uint8_t seed) {
        Bitmap bitmap = *Bitmap::create(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t value = std::uint32_t(seed + 7 * x + 13 * y) & 0xFF;
                bitmap.setArgb(x, y, 0x80000000u | value << 16 | (255 - value) << 8 | seed);
            }
        }
        bitmap.setHasAlpha(true);
        return bitmap;
    }
    static bool samePixels(const Bitmap& a, const Bitmap& b) {
        return a.width() == b.width() && a.height() == b.height() && a.hasAlpha() == b.hasAlpha() &&
               std::equal(a.data(), a.data() + a.byteSize(), b.data());
    }
};

TEST_F(ResampleCacheTest, AResultIsTheResamplersAndSharedForTheSamePixelsAndSize) {
    const Bitmap source = gradient(9, 7, 3);
    const std::optional<Bitmap> first = cache().resampled(source, 18, 14);
    ASSERT_TRUE(first);
    EXPECT_TRUE(samePixels(*first, *resampleBitmap(source, 18, 14)));

    // A copy of the source shares its pixels, so it finds the same result.
    const Bitmap copy = source;
    const std::optional<Bitmap> again = cache().resampled(copy, 18, 14);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->sharesPixels(*first));
    EXPECT_EQ(cache().keptBytes(), first->byteSize());
}

TEST_F(ResampleCacheTest, AnythingElseIsResampledAnew) {
    const Bitmap source = gradient(9, 7, 3);
    const Bitmap kept = *cache().resampled(source, 18, 14);
    Bitmap withoutAlpha = source;
    withoutAlpha.setHasAlpha(false);
    struct Case {
        const char* what;
        Bitmap source;
        int width, height;
    };
    const Case cases[] = {
        {"another width", source, 17, 14},
        {"another height", source, 18, 13},
        {"equal pixels of their own", gradient(9, 7, 3), 18, 14},
        {"other pixels", gradient(9, 7, 4), 18, 14},
        {"the pixels read without alpha", withoutAlpha, 18, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Bitmap> result = cache().resampled(c.source, c.width, c.height);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->sharesPixels(kept));
        EXPECT_TRUE(samePixels(*result, *resampleBitmap(c.source, c.width, c.height)));
    }
}

TEST_F(ResampleCacheTest, WritingEitherSideNeverChangesTheOther) {
    Bitmap source = gradient(9, 7, 3);
    const Bitmap expected = *resampleBitmap(source, 18, 14);
    Bitmap result = *cache().resampled(source, 18, 14);

    // A result written by its holder leaves the kept one as it was.
    result.setArgb(0, 0, 0xFF000000);
    EXPECT_TRUE(samePixels(*cache().resampled(source, 18, 14), expected));

    // A source written by its holder is a new picture, resampled anew.
    source.setArgb(4, 3, 0xFFFFFFFF);
    const Bitmap changed = *cache().resampled(source, 18, 14);
    EXPECT_TRUE(samePixels(changed, *resampleBitmap(source, 18, 14)));
    EXPECT_FALSE(samePixels(changed, expected));
}

TEST_F(ResampleCacheTest, ResultsInUseStayWhateverTheBudgetAndUnusedOnesGoOldestFirst) {
    const Bitmap a = gradient(8, 8, 1), b = gradient(8, 8, 2), c = gradient(8, 8, 3);
    std::optional<Bitmap> held = cache().resampled(a, 16, 16);
    cache().resampled(b, 16, 16);
    cache().resampled(c, 16, 16);
    const std::size_t each = held->byteSize();
    ASSERT_EQ(cache().keptBytes(), 3 * each);

    // Over a budget of two results, b goes, the oldest not in use; a stays, being held.
    cache().setBudget(2 * each);
    EXPECT_EQ(cache().keptBytes(), 2 * each);
    EXPECT_TRUE(cache().resampled(a, 16, 16)->sharesPixels(*held));
    cache().setBudget(0);
    EXPECT_EQ(cache().keptBytes(), each);
    held.reset();
    cache().setBudget(0);
    EXPECT_EQ(cache().keptBytes(), 0u);
}

TEST_F(ResampleCacheTest, AnEntryGoesWithTheLastHolderOfItsSource) {
    std::optional<Bitmap> source = gradient(8, 8, 1);
    const Bitmap result = *cache().resampled(*source, 16, 16);
    const Bitmap other = gradient(8, 8, 2);
    cache().resampled(other, 16, 16);
    ASSERT_EQ(cache().keptBytes(), 2 * result.byteSize());
    // Nothing can ask for it any more, though its result is still in use.
    source.reset();
    cache().setBudget(std::size_t(128) << 20);
    EXPECT_EQ(cache().keptBytes(), result.byteSize());
}

TEST_F(ResampleCacheTest, NothingIsKeptForWhatCannotBeResampled) {
    const Bitmap source = gradient(8, 8, 1);
    EXPECT_FALSE(cache().resampled(source, 0, 16));
    EXPECT_FALSE(cache().resampled(Bitmap(), 16, 16));
    EXPECT_EQ(cache().keptBytes(), 0u);
}

}  // namespace
}  // namespace tandel
