#include "FileBytes.h"

#include <algorithm>
#include <fstream>

#include "LargeBuffer.h"
#include "WorkProgress.h"

namespace tandel {

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path,
                                                       std::size_t limit, WorkProgress* progress) {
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
    if (progress != nullptr) {
        progress->addToTotal(bytes.size());
    }
    // In pieces, so that the progress moves and a cancel comes through.
    constexpr std::size_t kPiece = std::size_t(4) << 20;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::size_t piece = std::min(kPiece, bytes.size() - at);
        if ((progress != nullptr && progress->cancelled()) ||
            !in.read(reinterpret_cast<char*>(bytes.data() + at), std::streamsize(piece))) {
            return std::nullopt;
        }
        if (progress != nullptr) {
            progress->advance(piece);
        }
    }
    return bytes;
}

}  // namespace tandel
