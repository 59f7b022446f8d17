#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "SkinFile.h"

namespace tandel {

class WorkProgress;

// Writes a skin file: the header, then the payload compressed with zlib at the default level
// (PayloadDeflate.h). The file replaces the target durably (DurableFile.h), so an existing file
// is never left damaged or empty. Returns whether it worked; why, when given, receives the
// reason of a failure. progress, when given, counts the bytes compressed.
bool writeSkinFile(const std::filesystem::path& path, const SkinFileHeader& header,
                   std::span<const std::uint8_t> payload, std::string* why = nullptr,
                   WorkProgress* progress = nullptr);

}  // namespace tandel
