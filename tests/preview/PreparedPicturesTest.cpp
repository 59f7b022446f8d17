// Opening a skin prepares its pictures where the file is read: keys worked out and pictures
// decoded into the store, so that the window's thread only takes copies.
#include "PreparedPictures.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "Pictures.h"
#include "ResampleCache.h"
#include "SkinDocument.h"
#include "SkinFileReader.h"
#include "TestFiles.h"
#include "WorkProgress.h"

namespace tandel {
namespace {

using testing::TemporaryFolder;

// Each test starts from an empty picture store and a skin saved to a temporary folder, with
// pictures imported into slots 9, 26 and 61 and slot 10 cleared; tests read that file back through
// open().
class PreparedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is one shared instance, so clearing it here and in TearDown keeps one test's
        // pictures out of the next test's keptBytes checks.
        PictureStore::Instance().clear();
        // The horizontal background alone: the vertical one falls back to it.
        importPicture(9, testing::pngBytes(40, 30, testing::kRgbaRed));
        saved_.clearPicture(10);
        importPicture(26, testing::pngBytes(6, 4, testing::kRgbaGreen));
        importPicture(61, testing::pngBytes(50, 20, testing::kRgbaBlue));
        // Gives comboH's first custom picture the 6 by 4 size of the green picture imported above.
        saved_.comboH.customPictures[0].width = 6;
        saved_.comboH.customPictures[0].height = 4;
        // Every test reopens this file, so a failed save stops the test here.
        ASSERT_TRUE(saved_.saveToFile(path()));
    }
    void TearDown() override { PictureStore::Instance().clear(); }

    // Writes the bytes to "<slot>.png" in the temporary folder, e.g. 9.png, and imports that file
    // into the slot of saved_.
    void importPicture(int slot, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path file = folder_ / (std::to_string(slot) + ".png");
        testing::writeFile(file, bytes);
        saved_.importPicture(slot, file);
    }
    std::filesystem::path path() const { return folder_ / "skin.tdskn"; }
    // Opens the file without checking its signature; on failure it reports the reason and returns
    // an empty OpenedSkinFile, so the test's own checks then fail.
    OpenedSkinFile open() const {
        std::string why;
        std::optional<OpenedSkinFile> opened = openSkinFile(path(), &why, SignatureCheck::Skipped);
        EXPECT_TRUE(opened) << why;
        return opened ? std::move(*opened) : OpenedSkinFile{};
    }

    TemporaryFolder folder_;
    SkinDocument saved_;
};

// Keys worked out by prepare and adopted with the file must equal the keys and payload a document
// works out itself, including for slot 10, which the file does not hold.
TEST_F(PreparedPicturesTest, AdoptedKeysAreTheOnesTheLayoutWouldWorkOut) {
    SkinDocument plain, prepared;
    plain.adoptOpenedFile(open());
    OpenedSkinFile file = open();
    ASSERT_FALSE(file.contents.present[10]);
    const PreparedPictures held = PreparedPictures::prepare(file, nullptr);
    ASSERT_TRUE(file.pictureKeys.has_value());
    prepared.adoptOpenedFile(std::move(file));
    plain.layOut();
    prepared.layOut();
    for (int slot : {9, 10, 26, 61}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(prepared.payloadPictureKeys()[std::size_t(slot)],
                  pictureKey(plain.pictures[std::size_t(slot)].bytes()));
        EXPECT_EQ(prepared.payloadPictureKeys()[std::size_t(slot)],
                  plain.payloadPictureKeys()[std::size_t(slot)]);
        EXPECT_NE(prepared.payloadPictureKeys()[std::size_t(slot)].size, 0u);
    }
    // Beyond the four slots, the whole laid-out payloads must match byte for byte.
    EXPECT_TRUE(std::ranges::equal(prepared.payload(), plain.payload()));
}

TEST_F(PreparedPicturesTest, EveryPictureIsDecodedIntoTheStoreAndCountedAsWork) {
    OpenedSkinFile file = open();
    WorkProgress progress;
    const PreparedPictures held = PreparedPictures::prepare(file, &progress);
    // Each distinct picture's bytes and its decoded pixels (the file also holds the new skin's
    // own pictures, some of them in several slots).
    std::size_t kept = 0;
    // Pictures repeated across slots are counted once, as the store is expected to keep them.
    std::set<std::vector<std::uint8_t>> distinct;
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        const std::span<const std::uint8_t> bytes = file.contents.item(slot);
        if (!bytes.empty() && distinct.emplace(bytes.begin(), bytes.end()).second) {
            kept += bytes.size() + CreateImageFromMemory(bytes.data(), std::int64_t(bytes.size()))
                                       ->PixelBytes();
        }
    }
    // A lower bound from the red and blue pictures alone at 4 bytes per pixel: 4 * (1200 + 1000) =
    // 8800 bytes.
    EXPECT_GT(kept, std::size_t(4 * (40 * 30 + 50 * 20)));
    EXPECT_EQ(PictureStore::Instance().keptBytes(), kept);
    EXPECT_EQ(progress.fraction(), 1.0);
    // The bytes are kept where they lie in the payload, not copied.
    const std::span<const std::uint8_t> payload(*file.contents.payload);
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        const std::span<const std::uint8_t> bytes = file.contents.item(slot);
        if (!bytes.empty()) {
            // Interning a slot's bytes under its key hands back what the store already keeps; its
            // pointers lying inside the payload show no copy was made.
            const SharedBytes keptBytes =
                PictureStore::Instance().intern(bytes, file.pictureKeys->at(std::size_t(slot)));
            EXPECT_GE(keptBytes->data(), payload.data()) << slot;
            EXPECT_LE(keptBytes->end(), payload.data() + payload.size()) << slot;
        }
    }
    // Kept while held, however small the budget.
    PictureStore::Instance().setBudget(0);
    EXPECT_EQ(PictureStore::Instance().keptBytes(), kept);
    PictureStore::Instance().setBudget(std::size_t(384) << 20);
}

TEST_F(PreparedPicturesTest, AtAPictureScaleTheEnginesLoadFindsEachPictureScaled) {
    struct Case {
        double scale;
        bool scaledAhead;
    };
    // At scale 1.0 nothing is resampled ahead; at 2.0 and 1.5 prepare fills the resample cache.
    for (const Case c : {Case{1.0, false}, Case{2.0, true}, Case{1.5, true}}) {
        SCOPED_TRACE(c.scale);
        // Cleared per case so keptBytes measures only what this case's prepare resampled.
        ResampleCache::Instance().clear();
        OpenedSkinFile file = open();
        WorkProgress progress;
        const PreparedPictures held = PreparedPictures::prepare(file, &progress, c.scale);
        EXPECT_EQ(progress.fraction(), 1.0);
        const std::size_t scaledAhead = ResampleCache::Instance().keptBytes();
        EXPECT_EQ(scaledAhead > 0, c.scaledAhead);
        // The load scales as the engine does, and resamples nothing more.
        for (auto [slot, width, height] : {std::tuple{9, 40, 30}, {26, 6, 4}, {61, 50, 20}}) {
            SCOPED_TRACE(slot);
            const std::span<const std::uint8_t> bytes = file.contents.item(slot);
            std::unique_ptr<RUZizodGdi> loaded =
                PictureStore::Instance().load(bytes, file.pictureKeys->at(std::size_t(slot)));
            ASSERT_TRUE(loaded);
            loaded->Scale(c.scale);
            // The size truncates as int(): at 1.5 the 6 by 4 picture becomes 9 by 6, the 40 by 30
            // one 60 by 45.
            EXPECT_EQ(loaded->GetWidth(), int(width * c.scale));
            EXPECT_EQ(loaded->GetHeight(), int(height * c.scale));
        }
        // An unchanged cache size shows each Scale found its result already made.
        EXPECT_EQ(ResampleCache::Instance().keptBytes(), scaledAhead);
    }
    ResampleCache::Instance().clear();
}

// Cancelled before prepare starts: no keys are set on the file and the store keeps nothing.
TEST_F(PreparedPicturesTest, CancelledWorkPreparesNothing) {
    OpenedSkinFile file = open();
    WorkProgress progress;
    progress.cancel();
    const PreparedPictures held = PreparedPictures::prepare(file, &progress);
    EXPECT_FALSE(file.pictureKeys.has_value());
    EXPECT_EQ(PictureStore::Instance().keptBytes(), 0u);
}

}  // namespace
}  // namespace tandel
