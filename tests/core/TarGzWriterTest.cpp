/*
 * Tests TarGzWriter, which builds a gzip-compressed tar archive in memory and hands it over from
 * finish. Adding a file also adds an entry for each parent folder not yet added. Folder and file
 * entries carry their modes and the mtime given to the constructor. Paths longer than the 100-byte
 * name field are split into the prefix field. Paths that cannot fit, as well as absolute or empty
 * ones, are refused with a reason. Archives are read back through a tar reader from the test
 * helpers.
 */
#include "TarGzWriter.h"

#include <gtest/gtest.h>

#include "TarReading.h"

namespace tandel {
namespace {

std::vector<testing::TarMember> membersOf(TarGzWriter& writer) {
    std::string why;
    const std::optional<std::vector<std::uint8_t>> archive = writer.finish(&why);
    EXPECT_TRUE(archive) << why;
    // If finish fails, there is nothing to read. The failure is already recorded, and an empty
    // member list is returned.
    const auto members = archive ? testing::readTarGz(*archive, &why) : std::nullopt;
    EXPECT_TRUE(members) << why;
    return members.value_or(std::vector<testing::TarMember>{});
}

TEST(TarGzWriterTest, FoldersAndFilesWithTheirModesAndBytes) {
    // The constructor's value becomes the mtime of every entry.
    TarGzWriter writer(1700000000);
    std::string why;
    const std::vector<std::uint8_t> bytes(1300, 'x');  // over two blocks
    ASSERT_TRUE(writer.addFolder("theme", &why)) << why;
    ASSERT_TRUE(writer.addFile("theme/pictures/a.png", bytes, &why)) << why;
    // The trailing true marks the file executable, giving it mode 0755 instead of 0644.
    ASSERT_TRUE(writer.addFile("theme/run", {}, &why, true)) << why;
    const std::vector<testing::TarMember> members = membersOf(writer);
    const struct {
        const char* path;
        char type;
        int mode;
        std::size_t size;
    } expected[] = {{"theme/", '5', 0755, 0},
                    {"theme/pictures/", '5', 0755, 0},
                    {"theme/pictures/a.png", '0', 0644, 1300},
                    {"theme/run", '0', 0755, 0}};
    ASSERT_EQ(members.size(), std::size(expected));
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].path, expected[i].path);
        EXPECT_EQ(members[i].type, expected[i].type) << expected[i].path;
        EXPECT_EQ(members[i].mode, expected[i].mode) << expected[i].path;
        EXPECT_EQ(members[i].bytes.size(), expected[i].size) << expected[i].path;
        EXPECT_EQ(members[i].mtime, 1700000000) << expected[i].path;
    }
    EXPECT_EQ(members[2].bytes, bytes);
}

TEST(TarGzWriterTest, PathsPastAHundredBytesTakeThePrefix) {
    const std::string outer(60, 'a');
    const std::string folder = outer + "/" + std::string(60, 'b');
    // The path is 60 + 1 + 60 + 1 + 94 = 216 bytes. It is split at the last slash into a 121-byte
    // prefix and a 94-byte name, which fit the 155-byte and 100-byte fields.
    const std::string longName = folder + "/" + std::string(90, 'n') + ".png";
    TarGzWriter writer(0);
    std::string why;
    ASSERT_TRUE(writer.addFile(longName, std::vector<std::uint8_t>{1, 2, 3}, &why)) << why;
    const std::vector<testing::TarMember> members = membersOf(writer);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].path, outer + "/");
    EXPECT_EQ(members[1].path, folder + "/");
    EXPECT_EQ(members[2].path, longName);
}

TEST(TarGzWriterTest, PathsNoHeaderHoldsAreRefused) {
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{std::string(101, 'n'), "too long"},
                 {std::string(156, 'p') + "/" + "name", "too long"},
                 {"/etc/passwd", "relative path"},
                 {"", "relative path"}};
    for (const auto& c : cases) {
        TarGzWriter writer(0);
        std::string why;
        EXPECT_FALSE(writer.addFile(c.path, {}, &why)) << c.path;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace tandel
