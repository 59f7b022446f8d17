// The folder of recovery copies: for each editor process that has unsaved work, a copy of its
// skin (<process id>.tdskn) and the record beside it (<process id>.record). Only the user may
// enter the folder. A copy whose editor no longer runs is work left behind by a crash.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "RecoveryRecord.h"

namespace tandel {

class RecoveryFolder {
public:
    explicit RecoveryFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // $XDG_STATE_HOME/tandel-skin-editor/recovery; nothing without a home folder.
    static std::optional<RecoveryFolder> Default();

    const std::filesystem::path& Path() const { return folder_; }
    std::filesystem::path CopyPath(int processId) const;
    std::filesystem::path RecordPath(int processId) const;
    // Makes the folder if needed and lets only the user in; false when it cannot.
    bool Prepare() const;

    // A copy whose editor no longer runs.
    struct LeftBehind {
        int processId = 0;
        RecoveryInfo info;
        // Why the copy or its record cannot be read; empty when both can.
        std::string unreadable;
    };
    // The newest copy left behind, if any. Records left without their copy are removed.
    std::optional<LeftBehind> FindLeftBehind() const;
    // The copy becomes this editor's own, durably: its record first, then the copy's name.
    bool TakeOver(const LeftBehind& copy, int processId) const;
    // Renames an unreadable copy to a name of its own that no later search takes for a copy,
    // and returns that name; its record goes.
    std::optional<std::filesystem::path> SetAside(const LeftBehind& copy) const;
    void Remove(int processId) const;
    // The copy with a signature that matches its texts, for the skin reader, which opens only
    // signed skins; the caller removes it. The copy itself keeps the texts unsigned.
    std::optional<std::filesystem::path> SignedCopy(const LeftBehind& copy) const;

private:
    std::filesystem::path folder_;
};

// Writes a record durably.
bool writeRecoveryRecord(const std::filesystem::path& path, const RecoveryInfo& info);

}  // namespace tandel
