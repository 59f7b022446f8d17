// The author's steps on a skin document, for undo and redo: the document's state after each
// step with the name of the step that led to it, and where the document stands among them.
// It keeps the last kStepLimit steps, and drops the oldest earlier while the pictures that only
// its other states still hold come to more than kPictureByteLimit bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "SkinSnapshot.h"

namespace tandel {

class SkinHistory {
public:
    static constexpr std::size_t kStepLimit = 200;
    static constexpr std::size_t kPictureByteLimit = std::size_t(64) << 20;

    // Starts with no steps: the document as it is now is as far back as undo goes.
    explicit SkinHistory(SkinDocument& document);

    // No steps any more, from the document as it is now.
    void reset();
    // Records the document's state as the step name when it differs from the state the
    // document stood at. A step with the same mergeKey (not zero) as the step recorded just
    // before it goes into that step instead, so all the keys typed into one field make one
    // step; a merged step that brings the document back to where it was disappears. Returns
    // whether the history changed.
    bool record(std::u16string name, std::uintptr_t mergeKey = 0);
    // The next step is one of its own, whatever its key.
    void stopMerging() { mergeKey_ = 0; }

    bool canUndo() const { return current_ > 0; }
    bool canRedo() const { return current_ + 1 < states_.size(); }
    // How many steps an undo can take back.
    std::size_t undoCount() const { return current_; }
    // The name of the step an undo takes back, and of the one a redo makes again; empty
    // without one.
    std::u16string undoName() const;
    std::u16string redoName() const;
    // Put the document back to the state before the last step, or after the next one; false
    // when there is none.
    bool undo();
    bool redo();

    // The state the document stands at after the last step, undo or redo.
    const SkinSnapshot& currentState() const { return states_[current_].snapshot; }

    // The bytes of the owned pictures that the history holds and the state the document
    // stands at does not, each counted once however many states share it.
    std::size_t pictureBytesHeld() const;

private:
    struct State {
        SkinSnapshot snapshot;
        std::u16string name;  // of the step that led here; empty for the first state
    };

    void dropOldestStep();

    SkinDocument& document_;
    std::deque<State> states_;
    std::size_t current_ = 0;
    std::uintptr_t mergeKey_ = 0;
};

}  // namespace tandel
