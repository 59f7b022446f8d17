// A page that draws over the main window's preview and into its edit area, and whose guides the
// author drags there (the status page and the input-window pages). The main window hands it
// every mouse move over its client area and lets it draw each time the preview is redrawn.
#pragma once

#include <QPoint>
#include <QSize>

class QAbstractButton;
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
    // Draws the whole edit area, size screen pixels, over the preview background colour, with
    // what it shows centred and magnified by the host's zoom.
    virtual void DrawEditArea(QPainter&, QSize) {}
    // The size of what the edit area centres, in skin pixels; empty when it shows nothing.
    virtual QSize EditAreaPicture() const { return {}; }
    // Moves the part picked in the tree dx skin pixels right and dy down, through the fields a
    // drag sets; false when the part picked is none that moves.
    virtual bool MoveSelectedPart(int, int) { return false; }
    // The import of the part picked, which a picture dropped on the edit area runs; null for a
    // part without a picture.
    virtual QAbstractButton* PartImportButton() const { return nullptr; }
};

}  // namespace tandel
