// The magnification of the edit area: one level for each tab that has an edit area (the status
// bar and the two candidate windows), the View menu's items that step it, and the arithmetic
// that keeps a point of the skin under the pointer while the level changes.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QSize>
#include <array>
#include <utility>

class QAction;
class QMenu;

namespace tandel {

class EditAreaZoom : public QObject {
    Q_OBJECT
public:
    // In percent.
    static constexpr std::array<int, 6> kLevels{100, 200, 300, 400, 600, 800};

    explicit EditAreaZoom(QObject* parent = nullptr);

    // "放大 (Ctrl++)", "缩小 (Ctrl+-)" and "实际大小 (Ctrl+0)" into the menu.
    void AddItems(QMenu* menu);
    QAction* ZoomInAction() const { return zoomIn_; }
    QAction* ZoomOutAction() const { return zoomOut_; }
    QAction* ActualSizeAction() const { return actualSize_; }
    // The keys of the items: Ctrl++ (also Ctrl+=, the same key unshifted), Ctrl+- and Ctrl+0.
    QList<std::pair<QKeySequence, QAction*>> Keys() const;

    // The tab whose level the items step; a tab without an edit area disables them.
    void SetTab(int tab);
    // The current tab's level in percent (100 on a tab without an edit area), and as a factor.
    int Percent() const;
    double Factor() const { return Percent() / 100.0; }
    // Every tab back to 100 %: a new or opened skin.
    void ResetAll();
    // One level up (direction > 0) or down; false at the end.
    bool Step(int direction);
    bool Reset();

Q_SIGNALS:
    // The current tab's level changed from oldFactor.
    void Changed(double oldFactor);

private:
    // Index into the levels of the current tab, or null on a tab without an edit area.
    int* current();
    const int* current() const;
    bool setLevel(int index);
    void updateActions();

    std::array<int, 3> levels_{};
    int tab_ = -1;
    QAction* zoomIn_;
    QAction* zoomOut_;
    QAction* actualSize_;
};

// Where the edit area shows a picture of picture pixels in a view of view pixels: content is
// what the scroll bars cover. At 100 % the view is the content; zoomed in, the picture with a
// margin all round, or the view where that is larger.
QSize EditAreaContentSize(QSize view, QSize picture, int margin, bool zoomed);

// The scroll position (per axis, pixels) after a level change that keeps the skin point at
// anchor (view pixels) where it is. The picture is centred in its content, before and after.
int AnchoredScroll(int anchor, int scroll, int content, int picture, int newContent,
                   int newPicture);

}  // namespace tandel
