// Replacing a file so that a crash or power loss at any moment leaves either the old file or the
// complete new one: the bytes go to a temporary file beside the target and reach the disk before
// that file takes the target's name, and the folder is flushed after the rename so that the new
// name lasts too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace tandel {

// Makes written bytes and changed names durable. Each call returns 0 or the errno value of the
// failure.
class DiskSync {
public:
    virtual ~DiskSync() = default;
    virtual int syncFile(int descriptor) = 0;
    virtual int syncFolder(const std::filesystem::path& folder) = 0;
};

// The system's fsync.
DiskSync& systemDiskSync();

// Takes the next bytes of a file's new content; false when writing them failed.
using ContentSink = std::function<bool(std::span<const std::uint8_t>)>;
// Hands the whole new content to the sink in order, part by part, so that a large content that
// is still being made is written as it comes. Returns why it could not make the content, empty
// when it did.
using ContentSource = std::function<std::string(const ContentSink&)>;

// Replaces path with the content source makes, durably as replaceFile. A failed write is reported
// as such whatever the source returns; a reason from the source becomes why otherwise.
bool replaceFileFrom(const std::filesystem::path& path, const ContentSource& source,
                     std::string* why = nullptr, DiskSync& sync = systemDiskSync());

// Writes first and then second as the whole new content of path. Returns whether it worked; why,
// when given, receives the reason of a failure. When the new content could not be made durable
// the target keeps its old content and no temporary file is left behind, with one exception: when
// only the flush of the folder fails, the target already has its new content.
bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> first,
                 std::span<const std::uint8_t> second = {}, std::string* why = nullptr,
                 DiskSync& sync = systemDiskSync());

}  // namespace tandel
