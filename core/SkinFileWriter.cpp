#include "SkinFileWriter.h"

#include <optional>
#include <vector>

#include "DurableFile.h"
#include "PayloadDeflate.h"

namespace tandel {

bool writeSkinFile(const std::filesystem::path& path, const SkinFileHeader& header,
                   std::span<const std::uint8_t> payload, std::string* why,
                   WorkProgress* progress) {
    std::optional<std::vector<std::uint8_t>> stream = deflatePayload(payload, progress);
    if (!stream) {
        if (why != nullptr) {
            *why = "not enough memory to compress the skin";
        }
        return false;
    }
    return replaceFile(path,
                       std::span(reinterpret_cast<const std::uint8_t*>(&header), sizeof header),
                       *stream, why);
}

}  // namespace tandel
