/*
 * Packs a recovery record from its details and checks raw bytes before trusting them as one. The
 * record is plain bytes end to end, so writing and reading it are a whole-object copy. Every
 * reader check adds a reason that names the field's offset.
 */
#include "RecoveryRecord.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Refusal.h"
#include "SkinFile.h"  // records are copied as they are, little-endian

namespace tandel {
namespace {

// No padding bits: a value-initialised record is zero in every byte, and a byte copy fills every
// field.
static_assert(std::has_unique_object_representations_v<RecoveryRecord>);

// Returns std::nullopt_t so each check in parseRecoveryRecord can end with `return noRecord(...)`.
std::nullopt_t noRecord(std::string* why, std::string reason) {
    refuse(why, std::move(reason));
    return std::nullopt;
}

}  // namespace

std::optional<RecoveryRecord> makeRecoveryRecord(const RecoveryInfo& info) {
    // One byte is kept for the terminating zero: a 4095-byte path fits, a 4096-byte one yields
    // nothing.
    if (info.skinPath.size() >= kRecoveryPathCapacity) {
        return std::nullopt;
    }
    // The value-initialisation zeroes reserved and every path byte after pathSize.
    RecoveryRecord record{};
    record.magic = kRecoveryMagic;
    record.version = kRecoveryVersion;
    record.processId = info.processId;
    record.pathSize = std::uint32_t(info.skinPath.size());
    record.writtenAt = info.writtenAt;
    std::copy(info.skinPath.begin(), info.skinPath.end(), record.path);
    return record;
}

std::optional<RecoveryInfo> parseRecoveryRecord(std::span<const std::uint8_t> bytes,
                                                std::string* why) {
    RecoveryRecord record;
    // The size check comes first, so the memcpy below reads exactly one record.
    if (bytes.size() != sizeof record) {
        return noRecord(why, "record is " + std::to_string(bytes.size()) + " bytes long, not " +
                                 std::to_string(sizeof record));
    }
    std::memcpy(&record, bytes.data(), sizeof record);
    if (record.magic != kRecoveryMagic || record.version != kRecoveryVersion) {
        return noRecord(why, "not a recovery record of this editor (offset 0)");
    }
    // This keeps the string_view below inside path.
    if (record.pathSize >= kRecoveryPathCapacity) {
        return noRecord(why, "pathSize " + std::to_string(record.pathSize) +
                                 " does not fit the record (offset 12)");
    }
    if (record.processId <= 0) {
        return noRecord(
            why, "processId " + std::to_string(record.processId) + " is no process (offset 8)");
    }
    const std::string_view path(record.path, record.pathSize);
    // Only the bytes in use are searched; the zeros after pathSize are not checked.
    if (path.find('\0') != std::string_view::npos) {
        return noRecord(why, "path holds a zero byte (offset 24)");
    }
    return RecoveryInfo{std::string(path), record.processId, record.writtenAt};
}

}  // namespace tandel
