/*
 * Turns arrow key presses into moves of the part picked on the current page, recording presses
 * made without a pause in one edit step. KeyPressed alternates between two history keys so that
 * each run of presses gets a key of its own.
 */
#include "PartKeys.h"

#include <QKeyEvent>

#include "EditStep.h"
#include "EditorHost.h"
#include "GuideTracker.h"

namespace tandel {

bool PartKeys::KeyPressed(IGuideTracker* page, const QKeyEvent& key) {
    // Shift moves by ten skin pixels; otherwise by one.
    const int step = (key.modifiers() & Qt::ShiftModifier) != 0 ? 10 : 1;
    int dx = 0, dy = 0;
    switch (key.key()) {
        case Qt::Key_Left: dx = -step; break;
        case Qt::Key_Right: dx = step; break;
        case Qt::Key_Up: dy = -step; break;
        case Qt::Key_Down: dy = step; break;
        default: return false;
    }
    // Arrows with Ctrl or Alt, or with no page, are left for others to handle.
    if (page == nullptr || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
        return false;
    }
    // The first key, or one after a pause of kPauseMs or more, switches to the other run's key, so
    // it starts a new history step; presses 300 ms apart share a key.
    if (!sinceLastKey_.isValid() || sinceLastKey_.elapsed() >= kPauseMs) {
        run_ = 1 - run_;
    }
    sinceLastKey_.start();
    // The fields' handlers reload the engine objects only for a changed skin.
    host_.SetSkinChanged(true);
    // The step lives until the return, so the move below is recorded in it under the run's key.
    const EditStep edit(&host_, QStringLiteral("拖动参考线"), &runKeys_[run_]);
    return page->MoveSelectedPart(dx, dy);
}

}  // namespace tandel
