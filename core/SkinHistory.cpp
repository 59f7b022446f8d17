/*
 * Keeps a deque of document snapshots, with current_ at the one the document stands at. record
 * snapshots the document, cuts off any redo states, then either appends the snapshot or merges it
 * into the last step, and finally trims the oldest steps. undo and redo only move current_ and
 * restore the snapshot there. They also clear the merge key, so the next record starts a step of
 * its own.
 */
#include "SkinHistory.h"

#include <unordered_set>
#include <utility>

namespace tandel {

SkinHistory::SkinHistory(SkinDocument& document) : document_(document) {
    reset();
}

void SkinHistory::reset() {
    states_.clear();
    // The base state has an empty name and is as far back as undo goes.
    states_.push_back({document_.takeSnapshot(), {}});
    current_ = 0;
    mergeKey_ = 0;
}

bool SkinHistory::record(std::u16string name, std::uintptr_t mergeKey) {
    SkinSnapshot now = document_.takeSnapshot();
    if (sameState(now, states_[current_].snapshot)) {
        return false;
    }
    const bool picturesChanged = !samePictures(now, states_[current_].snapshot);
    // Recording after an undo discards every redo state beyond current_.
    states_.resize(current_ + 1);
    // current_ > 0 stops a merge from overwriting the base state, which no step led to.
    if (mergeKey != 0 && mergeKey == mergeKey_ && current_ > 0) {
        states_[current_].snapshot = std::move(now);
        // If merging brings the step back to the state before it, as when a character is typed
        // into a field and then deleted, the step is removed.
        if (sameState(states_[current_].snapshot, states_[current_ - 1].snapshot)) {
            states_.pop_back();
            --current_;
            mergeKey_ = 0;
        }
    } else {
        states_.push_back({std::move(now), std::move(name)});
        ++current_;
        mergeKey_ = mergeKey;
    }
    while (current_ > kStepLimit) {
        dropOldestStep();
    }
    // Only a step that changed a picture can add to the bytes only the history holds.
    while (picturesChanged && current_ > 0 && pictureBytesHeld() > kPictureByteLimit) {
        dropOldestStep();
    }
    return true;
}

void SkinHistory::dropOldestStep() {
    states_.pop_front();
    --current_;
}

std::u16string SkinHistory::undoName() const {
    return canUndo() ? states_[current_].name : std::u16string();
}

std::u16string SkinHistory::redoName() const {
    return canRedo() ? states_[current_ + 1].name : std::u16string();
}

bool SkinHistory::undo() {
    if (!canUndo()) {
        return false;
    }
    --current_;
    document_.restoreSnapshot(states_[current_].snapshot);
    mergeKey_ = 0;
    return true;
}

bool SkinHistory::redo() {
    if (!canRedo()) {
        return false;
    }
    ++current_;
    document_.restoreSnapshot(states_[current_].snapshot);
    mergeKey_ = 0;
    return true;
}

std::size_t SkinHistory::pictureBytesHeld() const {
    auto ownedBytes = [](const PictureSlot& picture) {
        return picture.owned() && !picture.empty();
    };
    // Buffers the current state uses are seeded first, so they are never counted. insert().second
    // then counts each other buffer once, however many states share it.
    std::unordered_set<const std::uint8_t*> counted;
    for (const PictureSlot& picture : states_[current_].snapshot.pictures) {
        if (ownedBytes(picture)) {
            counted.insert(picture.data());
        }
    }
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        for (const PictureSlot& picture : states_[i].snapshot.pictures) {
            if (i != current_ && ownedBytes(picture) && counted.insert(picture.data()).second) {
                bytes += std::size_t(picture.size());
            }
        }
    }
    return bytes;
}

}  // namespace tandel
