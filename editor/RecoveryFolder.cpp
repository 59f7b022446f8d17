/*
 * Manages the recovery folder on disk: Default places it under the XDG state folder, and Prepare
 * creates it and its parent with owner-only permissions. Each copy and its record are named by a
 * process id through CopyPath and RecordPath. FindLeftBehind scans the records whose process is
 * not another running editor, clears records without a copy, and keeps the newest by writtenAt,
 * noting why it cannot be read. The caller then applies TakeOver, SetAside, SignedCopy or Remove
 * to the copy found.
 */
#include "RecoveryFolder.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <span>
#include <system_error>

#include <sys/stat.h>

#include "DurableFile.h"
#include "FileBytes.h"
#include "Processes.h"
#include "SkinFileReader.h"
#include "SkinSignature.h"
#include "TextCodec.h"
#include "Xdg.h"

namespace tandel {
namespace {

// Only the user may enter: the copies hold unpublished work.
bool privateFolder(const std::filesystem::path& folder) {
    // An existing entry (EEXIST) is accepted here because its type and mode are checked and
    // tightened below; any other mkdir failure means there is no folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat status {};
    // lstat does not follow links, so a symbolic link at this path fails S_ISDIR instead of
    // leading to a folder elsewhere.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    // Group and other bits (mask 077) are cleared: a folder at 0755 is changed to 0700, and one
    // already at 0700 needs no chmod.
    return (status.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

// The process id is the file name without its extension, so "1234.record" gives 1234. Nine digits
// at most keep atoi within int range. A stem holding anything but digits, such as "1234.signed",
// gives nothing.
std::optional<int> processIdOf(const std::filesystem::path& record) {
    const std::string stem = record.stem().string();
    if (stem.empty() || stem.size() > 9 ||
        stem.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::atoi(stem.c_str());
}

}  // namespace

// The folder is only named here; Prepare creates it.
std::optional<RecoveryFolder> RecoveryFolder::Default() {
    std::optional<std::filesystem::path> state =
        platform::XdgBaseFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state");
    if (!state) {
        return std::nullopt;
    }
    return RecoveryFolder(*state / "tandel-skin-editor" / "recovery");
}

std::filesystem::path RecoveryFolder::CopyPath(int processId) const {
    return folder_ / (std::to_string(processId) + ".tdskn");
}

std::filesystem::path RecoveryFolder::RecordPath(int processId) const {
    return folder_ / (std::to_string(processId) + ".record");
}

bool RecoveryFolder::Prepare() const {
    std::error_code error;
    // This makes any missing ancestors and ignores its error. privateFolder then makes or checks
    // the last two levels, so Prepare still returns false when they cannot be had.
    std::filesystem::create_directories(folder_.parent_path(), error);
    return privateFolder(folder_.parent_path()) && privateFolder(folder_);
}

std::optional<RecoveryFolder::LeftBehind> RecoveryFolder::FindLeftBehind() const {
    std::optional<LeftBehind> newest;
    std::error_code error;
    // When the folder cannot be listed, error is set and the loop does not run, so the result is
    // nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::optional<int> processId = processIdOf(entry.path());
        // This editor has written nothing yet: a copy under its process id is an earlier one's.
        if (entry.path().extension() != ".record" || !processId ||
            (*processId != platform::CurrentProcessId() &&
             platform::SameProgramRunning(*processId))) {
            continue;
        }
        if (!std::filesystem::exists(CopyPath(*processId), error)) {
            std::filesystem::remove(entry.path(), error);  // a copy removed before its record
            continue;
        }
        LeftBehind copy;
        copy.processId = *processId;
        const std::optional<std::vector<std::uint8_t>> bytes =
            readFileBytes(entry.path(), sizeof(RecoveryRecord));
        std::optional<RecoveryInfo> info;
        if (!bytes) {
            copy.unreadable = "the record cannot be read, or is too long";
        } else if (!(info = parseRecoveryRecord(*bytes, &copy.unreadable))) {
            copy.unreadable = "record: " + copy.unreadable;
        } else {
            copy.info = *info;
            // The signature check is skipped because copies keep their texts unsigned. The open
            // only proves the copy is readable, and its failure text gets the "copy: " prefix.
            if (!openSkinFile(CopyPath(*processId), &copy.unreadable, SignatureCheck::Skipped)) {
                copy.unreadable = "copy: " + copy.unreadable;
            }
        }
        // When several copies are left behind, the one with the largest writtenAt wins, and on a
        // tie the first one listed stays. The others remain on disk for a later search.
        if (!newest || copy.info.writtenAt > newest->info.writtenAt) {
            newest = std::move(copy);
        }
    }
    return newest;
}

bool RecoveryFolder::TakeOver(const LeftBehind& copy, int processId) const {
    RecoveryInfo info = copy.info;
    info.processId = processId;
    std::error_code error;
    // The new record comes before the rename. If that process stops between the two steps, the new
    // record has no copy and the next search clears it, while the old record and copy are found
    // again.
    if (!writeRecoveryRecord(RecordPath(processId), info)) {
        return false;
    }
    // With the same process id the copy already has its name, so rewriting the record is enough.
    if (copy.processId == processId) {
        return true;
    }
    std::filesystem::rename(CopyPath(copy.processId), CopyPath(processId), error);
    if (error) {
        return false;
    }
    // If this removal fails, the next search finds the record without its copy and removes it.
    std::filesystem::remove(RecordPath(copy.processId), error);
    return true;
}

std::optional<std::filesystem::path> RecoveryFolder::SetAside(const LeftBehind& copy) const {
    // The new name is "unreadable-<seconds>.tdskn", with "-1" to "-99" added on later attempts.
    // Such names have no .record and no numeric stem, so FindLeftBehind never takes them.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name =
            folder_ / ("unreadable-" + std::to_string(seconds) +
                       (attempt > 0 ? "-" + std::to_string(attempt) : std::string()) + ".tdskn");
        // A name already taken, for instance by another copy set aside in the same second, moves
        // on to the next suffix. After 100 taken names nothing is returned and the copy stays
        // where it is.
        if (std::filesystem::exists(name, error)) {
            continue;
        }
        std::filesystem::rename(CopyPath(copy.processId), name, error);
        if (error) {
            return std::nullopt;
        }
        std::filesystem::remove(RecordPath(copy.processId), error);
        return name;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> RecoveryFolder::SignedCopy(const LeftBehind& copy) const {
    // At most a header and two payloads are read; a larger copy gives no bytes and no signed copy.
    std::optional<std::vector<std::uint8_t>> bytes =
        readFileBytes(CopyPath(copy.processId), kSkinHeaderSize + 2 * kMaxPayloadSize);
    SkinFileHeader header;
    if (!bytes || !parseSkinFileHeader(*bytes, header, nullptr)) {
        return std::nullopt;
    }
    // The signature is made from the header's name, author and date texts. The updated header is
    // then written over the start of the file image, and the rest of the bytes stay as read.
    storeDigest(header.signature, makeSignature(fixedText(header.name), fixedText(header.author),
                                                fixedText(header.date)));
    std::memcpy(bytes->data(), &header, sizeof header);
    const std::filesystem::path path = folder_ / (std::to_string(copy.processId) + ".signed.tdskn");
    if (!replaceFile(path, *bytes)) {
        return std::nullopt;
    }
    return path;
}

void RecoveryFolder::Remove(int processId) const {
    std::error_code error;
    // The copy first: a record without its copy is cleared away by the next search.
    std::filesystem::remove(CopyPath(processId), error);
    std::filesystem::remove(RecordPath(processId), error);
}

bool writeRecoveryRecord(const std::filesystem::path& path, const RecoveryInfo& info) {
    // When makeRecoveryRecord refuses the info, nothing is written and false is returned.
    // Otherwise the record's bytes are written as they lie in memory.
    const std::optional<RecoveryRecord> record = makeRecoveryRecord(info);
    return record && replaceFile(path, std::span(reinterpret_cast<const std::uint8_t*>(&*record),
                                                 sizeof *record));
}

}  // namespace tandel
