// A page that draws over the main window's preview and into its edit area, and whose guides the
// author drags there (the status page and the input-window pages). The main window hands it
// every mouse move over its client area and lets it draw each time the preview is redrawn.
#pragma once

#include <QPoint>
#include <QSize>

class QPainter;

namespace tandel {

class IGuideTracker {
public:
    virtual ~IGuideTracker() = default;
    // last and point: the previous and the current mouse position in the main window; x and y:
    // the current one relative to the preview (or the edit area below it). All are in screen
    // pixels, the preview's own, whatever the screen's ratio to window units. which: the guide
    // under the mouse, set when one is there and left as it is otherwise. dragging: the left
    // button is down, so the guide moves and the document follows.
    virtual void TrackGuides(QPoint last, QPoint point, int x, int y, int& which,
                             bool dragging) = 0;
    // Draws over the preview after the skin, in the preview's screen pixels.
    virtual void DrawPreviewGuides(QPainter&) {}
    // Draws the whole edit area, size screen pixels, over the preview background colour.
    virtual void DrawEditArea(QPainter&, QSize) {}
};

}  // namespace tandel
