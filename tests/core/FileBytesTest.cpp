// Reading a whole file: only regular files are read, and a name that is a FIFO, a socket, a
// device or a folder is refused at once instead of blocking or reading without end.
#include "FileBytes.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>

#include "TestFiles.h"

namespace tandel {
namespace {

namespace fs = std::filesystem;

// Four bytes, so a limit of 3 refuses the file and a limit of 4 reads it.
const std::vector<std::uint8_t> kContent{1, 2, 3, 4};

// make builds the path to read inside the test's folder; read says whether the read must succeed,
// and reason is looked for in why only when it must not.
struct ReadCase {
    const char* name;
    std::function<fs::path(const testing::TemporaryFolder&)> make;
    bool read;
    const char* reason;  // a part of the reason of a refusal
};

fs::path regularFile(const testing::TemporaryFolder& folder) {
    testing::writeFile(folder / "file", kContent);
    return folder / "file";
}

const ReadCase kReadCases[] = {
    {"a regular file", regularFile, true, ""},
    {"a link to a regular file",
     [](const testing::TemporaryFolder& folder) {
         // Symbolic links are followed: a link to a regular file reads like the file.
         fs::create_symlink(regularFile(folder), folder / "link");
         return folder / "link";
     },
     true, ""},
    {"a FIFO",
     [](const testing::TemporaryFolder& folder) {
         // A FIFO whose open for reading would block until a writer comes.
         EXPECT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
         return folder / "fifo";
     },
     false, "FIFO"},
    {"a link to a FIFO",
     [](const testing::TemporaryFolder& folder) {
         EXPECT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
         fs::create_symlink(folder / "fifo", folder / "link");
         return folder / "link";
     },
     false, "FIFO"},
    {"a folder",
     [](const testing::TemporaryFolder& folder) {
         fs::create_directory(folder / "sub");
         return folder / "sub";
     },
     false, "folder"},
    {"a device", [](const testing::TemporaryFolder&) { return fs::path("/dev/zero"); }, false,
     "device"},
    {"a socket",
     [](const testing::TemporaryFolder& folder) {
         const fs::path path = folder / "socket";
         // Binding a Unix socket creates its entry in the folder, which stays after the descriptor
         // is closed, so the path names a socket.
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The zeroed address and the copy's limit of one byte short keep sun_path terminated.
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
         return path;
     },
     false, "socket"},
    {"a missing file", [](const testing::TemporaryFolder& folder) { return folder / "none"; },
     false, "No such file"},
};

TEST(FileBytesTest, OnlyRegularFilesAreRead) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder folder;
        const fs::path path = c.make(folder);
        std::string why;
        // The read runs on its own thread so that a blocking open shows up as a timeout instead of
        // hanging the test.
        auto reading = std::async(std::launch::async, [&] {
            return readFileBytes(path, std::size_t(1) << 20, nullptr, &why);
        });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Unblocks a reader stuck in the open of a FIFO, so that the test ends.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
            ADD_FAILURE() << "the read blocked";
        }
        // Waits for the thread, which after the unblocking above can finish.
        const std::optional<std::vector<std::uint8_t>> bytes = reading.get();
        EXPECT_EQ(bytes.has_value(), c.read);
        if (c.read && bytes) {
            EXPECT_EQ(*bytes, kContent);
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
}

TEST(FileBytesTest, AFileLargerThanTheLimitIsRefused) {
    testing::TemporaryFolder folder;
    std::string why;
    // A limit one byte under the file's size refuses it, naming the limit.
    EXPECT_FALSE(readFileBytes(regularFile(folder), kContent.size() - 1, nullptr, &why));
    EXPECT_NE(why.find("larger than 3 bytes"), std::string::npos) << why;
    // A limit equal to the size is accepted, so the limit is inclusive; the reason argument may be
    // left out.
    EXPECT_TRUE(readFileBytes(regularFile(folder), kContent.size()));
}

}  // namespace
}  // namespace tandel
