// The small record kept beside a recovery copy of the skin being edited: the skin file the copy
// is of (none for a new skin), when it was written and the editor process that wrote it. It is
// a fixed-width record like every other stored record, so reading it back is one size check
// and a few bounds checks, and a torn or foreign file is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tandel {

inline constexpr std::uint32_t kRecoveryMagic = 0x52534454;  // "TDSR" in the file
inline constexpr std::uint16_t kRecoveryVersion = 1;
// Linux's longest path, its terminating zero included.
inline constexpr std::size_t kRecoveryPathCapacity = 4096;

struct RecoveryRecord {
    std::uint32_t magic;
    std::uint16_t version;
    std::uint16_t reserved;
    std::int32_t processId;
    std::uint32_t pathSize;            // bytes of path in use; 0 for a new skin
    std::int64_t writtenAt;            // seconds since 1970 (UTC)
    char path[kRecoveryPathCapacity];  // UTF-8, zeros after pathSize bytes
};
static_assert(sizeof(RecoveryRecord) == 4120);
static_assert(offsetof(RecoveryRecord, processId) == 8);
static_assert(offsetof(RecoveryRecord, pathSize) == 12);
static_assert(offsetof(RecoveryRecord, writtenAt) == 16);
static_assert(offsetof(RecoveryRecord, path) == 24);

// What a record says, read back.
struct RecoveryInfo {
    std::string skinPath;  // UTF-8; empty for a new skin
    std::int32_t processId = 0;
    std::int64_t writtenAt = 0;
};

// Nothing when the path does not fit (no such path can be opened on Linux either).
std::optional<RecoveryRecord> makeRecoveryRecord(const RecoveryInfo& info);
std::optional<RecoveryInfo> parseRecoveryRecord(std::span<const std::uint8_t> bytes,
                                                std::string* why);

}  // namespace tandel
