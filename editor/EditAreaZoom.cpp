/*
 * Keeps one zoom-level index for each edit-area tab and provides zoom-in, zoom-out and actual-size
 * actions that step the current tab's index. SetTab chooses which of the three indices current()
 * points at. On any other tab current() returns null, which disables the actions and makes the
 * factor 1. Every level change goes through setLevel, which refreshes the actions and emits
 * Changed with the old factor. The free functions give the scrollable content size and the scroll
 * offset that keeps an anchored point in place across a change.
 */
#include "EditAreaZoom.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cmath>

#include "PreviewRenderer.h"

namespace tandel {

EditAreaZoom::EditAreaZoom(QObject* parent)
    : QObject(parent),
      zoomIn_(new QAction(QStringLiteral("放大 (Ctrl++)"), this)),
      zoomOut_(new QAction(QStringLiteral("缩小 (Ctrl+-)"), this)),
      actualSize_(new QAction(QStringLiteral("实际大小 (Ctrl+0)"), this)) {
    connect(zoomIn_, &QAction::triggered, this, [this] { Step(1); });
    connect(zoomOut_, &QAction::triggered, this, [this] { Step(-1); });
    connect(actualSize_, &QAction::triggered, this, [this] { Reset(); });
    // tab_ starts at -1, so all three actions start disabled.
    updateActions();
}

void EditAreaZoom::AddItems(QMenu* menu) {
    menu->addAction(zoomIn_);
    menu->addAction(zoomOut_);
    menu->addAction(actualSize_);
}

QList<std::pair<QKeySequence, QAction*>> EditAreaZoom::Keys() const {
    return {{QKeySequence(Qt::CTRL | Qt::Key_Plus), zoomIn_},
            {QKeySequence(Qt::CTRL | Qt::Key_Equal), zoomIn_},
            {QKeySequence(Qt::CTRL | Qt::Key_Minus), zoomOut_},
            {QKeySequence(Qt::CTRL | Qt::Key_0), actualSize_}};
}

int* EditAreaZoom::current() {
    // The non-const overload reuses the const mapping, so the two cannot disagree.
    return const_cast<int*>(std::as_const(*this).current());
}

const int* EditAreaZoom::current() const {
    switch (tab_) {
        case kTabStatus: return &levels_[0];
        case kTabHorizontal: return &levels_[1];
        case kTabVertical: return &levels_[2];
        default: return nullptr;
    }
}

void EditAreaZoom::SetTab(int tab) {
    tab_ = tab;
    updateActions();
}

int EditAreaZoom::Percent() const {
    const int* level = current();
    // The stored value is an index, not a percent; index 4 gives kLevels[4] = 600.
    return level != nullptr ? kLevels[std::size_t(*level)] : 100;
}

void EditAreaZoom::ResetAll() {
    const double old = Factor();
    levels_.fill(0);
    updateActions();
    // Only a change on the current tab is signalled; the other tabs' levels are cleared without a
    // signal.
    if (Factor() != old) {
        Q_EMIT Changed(old);
    }
}

bool EditAreaZoom::Step(int direction) {
    const int* level = current();
    return level != nullptr && setLevel(*level + (direction > 0 ? 1 : -1));
}

bool EditAreaZoom::Reset() {
    return setLevel(0);
}

bool EditAreaZoom::setLevel(int index) {
    int* level = current();
    // An out-of-range or unchanged level is refused without a signal, and this is how Step reports
    // the end of the range.
    if (level == nullptr || index < 0 || index >= int(kLevels.size()) || index == *level) {
        return false;
    }
    const double old = Factor();
    *level = index;
    updateActions();
    Q_EMIT Changed(old);
    return true;
}

void EditAreaZoom::updateActions() {
    const int* level = current();
    // Zoom in stays enabled while a higher level exists; zoom out and actual size stay enabled
    // while above 100 %.
    zoomIn_->setEnabled(level != nullptr && *level + 1 < int(kLevels.size()));
    zoomOut_->setEnabled(level != nullptr && *level > 0);
    actualSize_->setEnabled(level != nullptr && *level > 0);
}

QSize EditAreaContentSize(QSize view, QSize picture, int margin, bool zoomed) {
    if (!zoomed || picture.isEmpty()) {
        return view;
    }
    // For example, view 500x400, picture 800x300 and margin 20 give 840x400.
    return {std::max(view.width(), picture.width() + 2 * margin),
            std::max(view.height(), picture.height() + 2 * margin)};
}

int AnchoredScroll(int anchor, int scroll, int content, int picture, int newContent,
                   int newPicture) {
    if (picture <= 0 || newPicture <= 0) {
        return scroll;
    }
    // This is the fraction of the picture under the anchor, and the centring offset uses integer
    // division. For example, anchor 250, scroll 0, content 500 and picture 300 give (250 - 100) /
    // 300 = 0.5. With new content 700 and new picture 600, at = 50 + 300 = 350, so the new scroll
    // is 100.
    const double along = double(anchor + scroll - (content - picture) / 2) / picture;
    const double at = (newContent - newPicture) / 2 + along * newPicture;
    return int(std::lround(at)) - anchor;
}

}  // namespace tandel
