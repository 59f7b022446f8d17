// A gzip-compressed tar archive (POSIX ustar) written in memory: folders and regular files, as
// every tar and package tool reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandel {

// The ustar header, one 512-byte block before each member's bytes. Numbers are octal text
// ended by a NUL; names longer than name holds are split at a "/" into prefix and name.
struct UstarHeader {
    char name[100];
    char mode[8];
    char uid[8];
    char gid[8];
    char size[12];
    char mtime[12];
    char checksum[8];
    char typeflag;
    char linkname[100];
    char magic[6];  // "ustar" and a NUL
    char version[2];  // "00"
    char uname[32];
    char gname[32];
    char devmajor[8];
    char devminor[8];
    char prefix[155];
    char padding[12];
};
static_assert(sizeof(UstarHeader) == 512);
static_assert(offsetof(UstarHeader, mode) == 100);
static_assert(offsetof(UstarHeader, size) == 124);
static_assert(offsetof(UstarHeader, mtime) == 136);
static_assert(offsetof(UstarHeader, checksum) == 148);
static_assert(offsetof(UstarHeader, typeflag) == 156);
static_assert(offsetof(UstarHeader, magic) == 257);
static_assert(offsetof(UstarHeader, uname) == 265);
static_assert(offsetof(UstarHeader, prefix) == 345);

inline constexpr std::size_t kTarBlock = 512;
// ustar's size field holds 11 octal digits.
inline constexpr std::uint64_t kMaxTarMember = (std::uint64_t(1) << 33) - 1;

class TarGzWriter {
public:
    // Every member is dated mtime (seconds since 1970) and owned by root.
    explicit TarGzWriter(std::int64_t mtime) : mtime_(mtime) {}

    // A folder ("theme/"), mode 755. False, with the reason, when the path does not fit a header.
    bool addFolder(std::string_view path, std::string* why);
    // A regular file, mode 644 (755 when executable), after the folders of its path that are
    // not in the archive yet.
    bool addFile(std::string_view path, std::span<const std::uint8_t> bytes, std::string* why,
                 bool executable = false);

    // The archive, ended by two zero blocks, compressed as gzip; nothing when zlib fails.
    std::optional<std::vector<std::uint8_t>> finish(std::string* why);

private:
    bool addMember(std::string_view path, char type, int mode, std::span<const std::uint8_t> bytes,
                   std::string* why);

    std::int64_t mtime_;
    std::vector<std::uint8_t> tar_;
    std::vector<std::string> folders_;
};

}  // namespace tandel
