/*
 * Reads a whole regular file into one buffer. stat on the name refuses anything but a regular
 * file, the open does not block, and fstat on the descriptor checks the kind again and gives the
 * size used for the limit and the buffer. The bytes then come in 4 MB pieces, between which
 * progress advances and a cancel is seen.
 */
#include "FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "FileDescriptor.h"
#include "LargeBuffer.h"
#include "Refusal.h"
#include "WorkProgress.h"

namespace tandel {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

bool readAll(int fd, std::uint8_t* at, std::size_t size) {
    // Returns false on a read error, or when the file ends early with n at 0, as when it shrank
    // after fstat.
    while (size > 0) {
        const ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path,
                                                       std::size_t limit, WorkProgress* progress,
                                                       std::string* why) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        refuse(why, reasonOf(errno));
        return std::nullopt;
    }
    if (!S_ISREG(named.st_mode)) {
        refuse(why, std::string("it is ") + kindOf(named.st_mode) + ", not a file");
        return std::nullopt;
    }
    // Non-blocking, so that a FIFO put in the file's place since the check cannot block the
    // open; the descriptor's own status then decides.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0) {
        refuse(why, reasonOf(errno));
        return std::nullopt;
    }
    if (!S_ISREG(opened.st_mode)) {
        refuse(why, std::string("it is ") + kindOf(opened.st_mode) + ", not a file");
        return std::nullopt;
    }
    // st_size comes from the descriptor, so the limit applies to the file actually opened.
    if (std::uintmax_t(opened.st_size) > limit) {
        refuse(why, "it is larger than " + std::to_string(limit) + " bytes");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    // The buffer is sized once from st_size, and a failed allocation is reported instead of
    // thrown.
    if (!resizeLargeBuffer(bytes, std::size_t(opened.st_size))) {
        refuse(why, "not enough memory to read it");
        return std::nullopt;
    }
    if (progress != nullptr) {
        progress->addToTotal(bytes.size());
    }
    // In pieces, so that the progress moves and a cancel comes through.
    constexpr std::size_t kPiece = std::size_t(4) << 20;
    // A 10 MB file is read as pieces of 4, 4 and 2 MB.
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::size_t piece = std::min(kPiece, bytes.size() - at);
        if (progress != nullptr && progress->cancelled()) {
            // A cancel returns nothing and leaves why unset.
            return std::nullopt;
        }
        if (!readAll(file.get(), bytes.data() + at, piece)) {
            refuse(why, "it could not be read to its end");
            return std::nullopt;
        }
        if (progress != nullptr) {
            progress->advance(piece);
        }
    }
    return bytes;
}

}  // namespace tandel
