#include "SkinFileWriter.h"

#include <zlib.h>

#include <memory>
#include <new>
#include <string>

#include "DurableFile.h"

namespace tandel {
bool writeSkinFile(const std::filesystem::path& path, const SkinFileHeader& header,
                   std::span<const std::uint8_t> payload, std::string* why) {
    uLongf compressedSize = compressBound(uLong(payload.size()));
    std::unique_ptr<Bytef[]> compressed(new (std::nothrow) Bytef[compressedSize]);
    if (!compressed || compress2(compressed.get(), &compressedSize, payload.data(),
                                 uLong(payload.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        if (why != nullptr) {
            *why = "not enough memory to compress the skin";
        }
        return false;
    }
    return replaceFile(path,
                       std::span(reinterpret_cast<const std::uint8_t*>(&header), sizeof header),
                       std::span<const std::uint8_t>(compressed.get(), compressedSize), why);
}

}  // namespace tandel
