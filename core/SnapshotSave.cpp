/*
 * Saves a snapshot through a document of its own: construction stores the snapshot and the stamped
 * header, and write restores the snapshot into that document, then saves it.
 */
#include "SnapshotSave.h"

#include <utility>

namespace tandel {

SnapshotSave::SnapshotSave(SkinSnapshot snapshot, const SkinFileHeader& header)
    : snapshot_(std::move(snapshot)), layout_(std::make_unique<SkinDocument>()) {
    layout_->header = header;
}

SnapshotSave::~SnapshotSave() = default;

bool SnapshotSave::write(const std::filesystem::path& path, std::string* why,
                         WorkProgress* progress) {
    layout_->restoreSnapshot(snapshot_);
    return layout_->saveToFile(path, why, progress);
}

}  // namespace tandel
