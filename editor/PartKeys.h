// The arrow keys on the edit area or the preview: they move the part picked in the tree of the
// current tab by one skin pixel, or ten with Shift, as a drag of its guides would. The keys
// pressed without a pause of a second are one step of the edit history, named like a drag.
#pragma once

#include <QElapsedTimer>

class QKeyEvent;

namespace tandel {

class IEditorHost;
class IGuideTracker;

class PartKeys {
public:
    static constexpr int kPauseMs = 1000;

    explicit PartKeys(IEditorHost& host) : host_(host) {}
    // True when the key was an arrow for a part that moves.
    bool KeyPressed(IGuideTracker* page, const QKeyEvent& key);

private:
    IEditorHost& host_;
    QElapsedTimer sinceLastKey_;
    // Two runs one after the other never share a key, so their steps stay apart.
    char runKeys_[2] = {};
    int run_ = 0;
};

}  // namespace tandel
