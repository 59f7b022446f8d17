#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tandel {

class WorkProgress;

// The whole content of a file, or nothing when it cannot be read or is larger than limit.
// Only regular files are read (a symbolic link counts as what it points to): a FIFO, a device,
// a socket or a folder is refused before it is opened for reading, so that a name a stranger
// chose never blocks the reader. progress, when given, learns the file's size as a total and
// counts the bytes read; when it is cancelled the read stops with nothing. why, when given,
// receives the reason of a refusal.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path,
                                                       std::size_t limit = std::size_t(1) << 30,
                                                       WorkProgress* progress = nullptr,
                                                       std::string* why = nullptr);

}  // namespace tandel
