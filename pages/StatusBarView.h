// The status bar as the status page draws it straight from the skin document: centred in the
// main window's edit area with guides around the selected part, and in all item states for the
// check wizard. It keeps the decoded pictures between drawings, so that animations go on from
// the frame they reached, and records where the selected part's guides were drawn for dragging
// them.
#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>

#include "Canvas.h"
#include "StatusScenes.h"

class QPainter;

namespace tandel {

class SkinDocument;

// Where the last drawing put the selected part, in screen pixels of the edit area: its guide
// lines and the status bar's origin.
struct StatusGuides {
    int left = 0, right = 0, top = 0, bottom = 0;
    QPoint origin;
};

class StatusBarView {
public:
    explicit StatusBarView(const SkinDocument& document) : document_(document) {}

    // Brings the decoded background and custom pictures in step with the document.
    void Reload() { pictures_.reload(document_); }
    // The animation step: the animated pictures advance one frame; true when one moved.
    bool StepAnimation() { return pictures_.nextFrames(); }
    const StatusPictureCache& Pictures() const { return pictures_; }

    // Draws the whole edit area of size pixels: the background colour, the status bar centred,
    // its parts at their boxes (items with several pictures in the selected one while that item
    // is selected), and green and red guides around the selected picture slot. scale: the
    // engine's DPI factor; zoom: the edit area's magnification beyond it, which draws each
    // pixel of the skin as a sharp square, with a grid from kPixelGridZoom on.
    void Draw(QPainter& painter, QSize size, QColor background, int selectedElement,
              int selectedSlot, double scale, double zoom = 1.0);
    // The background's size in skin pixels; empty without one.
    QSize BarSize() const;
    // The check wizard's status scene into the layer; the extent drawn.
    Size DrawScenes(Canvas& layer, double scale, double pixelRatio);

    // Recorded by the last drawing that drew the selected part; until then there are none.
    bool HasGuides() const { return hasGuides_; }
    StatusGuides& Guides() { return guides_; }

private:
    const SkinDocument& document_;
    StatusPictureCache pictures_;
    Canvas buffer_;
    StatusGuides guides_;
    bool hasGuides_ = false;
};

}  // namespace tandel
