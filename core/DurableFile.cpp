/*
 * Replaces a file through a temporary sibling. createTemporaryBeside makes a uniquely named file,
 * and fillTemporary streams the source's bytes into it, copies the old permissions and flushes it.
 * replaceFileFrom then renames it over the target and flushes the folder. A DiskSync object
 * carries both flushes, so callers can pass another one. Each step reports an errno value or a
 * reason string, and replaceFileFrom turns the first failure into a refusal.
 */
#include "DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#include "FileDescriptor.h"
#include "Refusal.h"

namespace tandel {
namespace {

class SystemDiskSync : public DiskSync {
public:
    int syncFile(int descriptor) override { return ::fsync(descriptor) == 0 ? 0 : errno; }
    int syncFolder(const std::filesystem::path& folder) override {
        // O_DIRECTORY makes the open fail unless the path is a folder; fsync needs the folder's
        // own descriptor to flush the names in it.
        FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd) {
            return errno;
        }
        // EINVAL: the file system keeps no folder state to flush.
        if (::fsync(fd.get()) != 0 && errno != EINVAL) {
            return errno;
        }
        // A failing close is reported too, as its errno.
        return fd.close();
    }
};

int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    // write may take fewer bytes than asked or be interrupted by a signal, so the loop resumes at
    // the first unwritten byte until the span is empty.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes = bytes.subspan(std::size_t(written));
    }
    return 0;
}

// Creates a new file beside path under a name no other file has; error receives why not.
std::filesystem::path createTemporaryBeside(const std::filesystem::path& path, FileDescriptor& fd,
                                            int& error) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Names look like path plus ".saving-123456789". Only EEXIST, a name already taken, leads to
    // another of the 16 tries; any other error ends at once with an empty path.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path candidate = path;
        candidate += ".saving-" + std::to_string(random() % 1000000000u);
        // O_EXCL makes the open fail when the name exists, so no existing file is overwritten.
        fd = FileDescriptor(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd) {
            return candidate;
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
    }
    return {};
}

// The new file takes the permissions of the file it replaces.
void keepPermissions(const std::filesystem::path& path, int fd) {
    struct stat old {};
    // When the target does not exist yet, the new file keeps the mode open gave it: 0666 less the
    // umask.
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    }
}

// Writes and flushes the temporary file; returns the reason of a failure, empty when it worked.
std::string fillTemporary(const std::filesystem::path& path, FileDescriptor& fd,
                          const ContentSource& source, DiskSync& sync) {
    int error = 0;
    std::string problem = source([&](std::span<const std::uint8_t> bytes) {
        // After the first failed write, later parts are skipped and the sink returns false to the
        // source.
        if (error == 0) {
            error = writeAll(fd.get(), bytes);
        }
        return error == 0;
    });
    if (error != 0) {
        return "writing failed: " + reasonOf(error);
    }
    if (!problem.empty()) {
        return problem;
    }
    keepPermissions(path, fd.get());
    error = sync.syncFile(fd.get());
    if (error != 0) {
        return "cannot flush the new file to disk: " + reasonOf(error);
    }
    error = fd.close();
    if (error != 0) {
        return "writing failed: " + reasonOf(error);
    }
    return {};
}

}  // namespace

DiskSync& systemDiskSync() {
    static SystemDiskSync sync;
    return sync;
}

bool replaceFileFrom(const std::filesystem::path& path, const ContentSource& source,
                     std::string* why, DiskSync& sync) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    FileDescriptor fd;
    int error = 0;
    const std::filesystem::path temporary = createTemporaryBeside(path, fd, error);
    if (temporary.empty()) {
        return refuse(why, "cannot create a file in " + folder.string() + ": " + reasonOf(error));
    }
    std::string problem = fillTemporary(path, fd, source, sync);
    // rename runs only after the bytes are flushed, so the target's name never points at a partial
    // file; POSIX rename swaps the name in one step.
    if (problem.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = "cannot replace the file: " + reasonOf(errno);
    }
    if (!problem.empty()) {
        ::unlink(temporary.c_str());
        return refuse(why, std::move(problem));
    }
    error = sync.syncFolder(folder);
    if (error != 0) {
        return refuse(why, "the file was replaced, but its folder cannot be flushed to disk: " +
                               reasonOf(error));
    }
    return true;
}

bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> first,
                 std::span<const std::uint8_t> second, std::string* why, DiskSync& sync) {
    return replaceFileFrom(
        path,
        [&](const ContentSink& write) {
            // second is written only when first went through.
            if (write(first)) {
                write(second);
            }
            return std::string();
        },
        why, sync);
}

}  // namespace tandel
