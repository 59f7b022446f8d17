// The skin's Fcitx 5 settings: kept in the file in an entry of their own that the input method
// skips, read back whole, and refused when their bytes do not hold together.
#include "FcitxSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Pictures.h"

namespace tandel {

// Three files of different kinds, including an empty one, so that an empty file is checked to come
// back as well.
FcitxSettings someFcitxSettings() {
    FcitxSettings s;
    s.setText("theme.conf", "[InputPanel]\nNormalColor=#102030\n");
    s.set("pictures/prev.png", testing::pngBytes(4, 6));
    s.setText("fingerprints.conf", "");
    return s;
}

namespace {

// Files come back sorted by name, not in the order set: theme.conf, set first, comes last.
TEST(FcitxSettingsTest, FilesComeBackByNameInOrder) {
    const FcitxSettings s = someFcitxSettings();
    const std::optional<FcitxSettings> read = FcitxSettings::parse(s.serialize(), nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, s);
    std::vector<std::string> names;
    for (const FcitxSettings::File& f : read->files()) {
        names.push_back(f.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"fingerprints.conf", "pictures/prev.png",
                                               "theme.conf"}));
    EXPECT_EQ(read->text("theme.conf"), "[InputPanel]\nNormalColor=#102030\n");
    EXPECT_TRUE(read->find("fingerprints.conf")->empty());
    // Settings with no files serialize to no bytes at all.
    EXPECT_TRUE(FcitxSettings().serialize().empty());
}

// Each case damages a copy of a good serialization at an offset the test takes as a header or
// table field and expects parse to refuse it with a reason containing the given words.
TEST(FcitxSettingsTest, BytesThatDoNotHoldTogetherAreRefused) {
    const std::vector<std::uint8_t> good = someFcitxSettings().serialize();
    // The file table starts right after the header; the cases treat each record as 16 bytes, with
    // the data offset at +8 and the data size at +12.
    const std::size_t table = sizeof(FcitxSettingsHeader);
    // memcpy writes the value in host byte order without an unaligned store.
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        std::memcpy(b.data() + at, &v, sizeof v);
    };
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason;
    } cases[] = {
        {"cut inside the header", [](auto& b) { b.resize(10); }, "shorter than their header"},
        {"another magic", [](auto& b) { b[0] = 'X'; }, "not of a kind"},
        {"a later version", [](auto& b) { b[4] = 2; }, "not of a kind"},
        {"more files than bytes", [](auto& b) { b[6] = 200; }, "do not fit"},
        {"names past the end", [&](auto& b) { put32(b, 8, 1u << 30); }, "do not fit"},
        {"a name outside the names", [&](auto& b) { put32(b, table, 1000); }, "name outside"},
        {"data past the end", [&](auto& b) { put32(b, table + 12, 1u << 20); }, "points to bytes"},
        {"data offset past the end", [&](auto& b) { put32(b, table + 8, 0xFFFFFFF0u); },
         "points to bytes"},
        {"an empty name", [&](auto& b) { b[table + 4] = 0; }, "name"},
        {"a repeated name",
         [&](auto& b) {
             // The second file takes the first one's name.
             std::memcpy(b.data() + table + 16, b.data() + table, 8);
         },
         "repeated"},
        {"cut inside the data", [](auto& b) { b.resize(b.size() - 1); }, "points to bytes"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so damages never add up.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        std::string why;
        EXPECT_FALSE(FcitxSettings::parse(bytes, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
}  // namespace tandel
