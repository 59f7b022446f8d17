/*
 * Writes a skin file by handing replaceFileFrom a callback that sends the header's raw bytes and
 * then the deflated payload to the sink. The callback returns an empty string on success and an
 * error text otherwise.
 */
#include "SkinFileWriter.h"

#include "DurableFile.h"
#include "PayloadDeflate.h"

namespace tandel {

bool writeSkinFile(const std::filesystem::path& path, const SkinFileHeader& header,
                   std::span<const std::uint8_t> payload, std::string* why,
                   WorkProgress* progress) {
    return replaceFileFrom(
        path,
        [&](const ContentSink& write) {
            // A failed write is reported as such, whatever this returns.
            const bool done =
                write(std::span(reinterpret_cast<const std::uint8_t*>(&header), sizeof header)) &&
                deflatePayload(payload, write, progress);
            return done ? std::string() : std::string("not enough memory to compress the skin");
        },
        why);
}

}  // namespace tandel
