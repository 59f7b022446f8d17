#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tandel {

class WorkProgress;

// The whole content of a file, or nothing when it cannot be read or is larger than limit.
// progress, when given, learns the file's size as a total and counts the bytes read; when it
// is cancelled the read stops with nothing.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path,
                                                       std::size_t limit = std::size_t(1) << 30,
                                                       WorkProgress* progress = nullptr);

}  // namespace tandel
