// A tar.gz archive read back member by member, for tests of what the program writes: every
// header's checksum and format checked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tandel::testing {

struct TarMember {
    std::string path;  // prefix and name joined
    char type = '0';
    int mode = 0;
    std::int64_t mtime = 0;
    std::vector<std::uint8_t> bytes;
};

// The members; nothing, with the reason, when the archive is not gzip, a header is not ustar or
// its checksum is wrong, or the archive does not end in two zero blocks.
std::optional<std::vector<TarMember>> readTarGz(std::span<const std::uint8_t> archive,
                                               std::string* why);

}  // namespace tandel::testing
