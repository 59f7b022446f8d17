// A save that runs away from the document: the skin as a snapshot holds it (SkinSnapshot.h),
// laid out, compressed and written on whatever thread calls write, while the document goes on
// being used. The snapshot shares the picture bytes with the document; nothing is copied until
// the layout step writes them into the payload.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "SkinSnapshot.h"

namespace tandel {

class WorkProgress;

class SnapshotSave {
public:
    // On the document's thread: what to write, the header as the save stamped it.
    SnapshotSave(SkinSnapshot snapshot, const SkinFileHeader& header);
    ~SnapshotSave();
    SnapshotSave(const SnapshotSave&) = delete;
    SnapshotSave& operator=(const SnapshotSave&) = delete;

    // On any one thread: the file the document's saveToFile would write, replacing path
    // durably. progress, when given, counts the bytes compressed.
    bool write(const std::filesystem::path& path, std::string* why, WorkProgress* progress);

private:
    SkinSnapshot snapshot_;
    // The document the snapshot is laid out in. Made on the document's thread: a new skin's
    // defaults read the clock and the text converter, which belong to that thread.
    std::unique_ptr<SkinDocument> layout_;
};

}  // namespace tandel
