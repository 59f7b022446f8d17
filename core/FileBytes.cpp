#include "FileBytes.h"

#include <fstream>

#include "LargeBuffer.h"

namespace tandel {

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path,
                                                       std::size_t limit) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || std::uintmax_t(size) > limit) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (!resizeLargeBuffer(bytes, static_cast<std::size_t>(size))) {
        return std::nullopt;
    }
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace tandel
