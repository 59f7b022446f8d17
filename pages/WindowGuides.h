// The guides of the window tabs: the stretch bands of a background over its picture in the edit
// area, the margins of a text box over the preview, and which guide lies under the pointer.
// Every position is in screen pixels.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <optional>

#include "Geometry.h"
#include "SkinFile.h"

namespace tandel {

class SkinDocument;

// Two vertical lines across the whole height and two horizontal ones across the whole width.
struct GuideLines {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const GuideLines&) const = default;
};

// What lies under the pointer: one guide, or both vertical or both horizontal ones at once.
enum GuideHit {
    kNoGuide = -1,
    kLeftGuide = 0,
    kRightGuide = 1,
    kTopGuide = 2,
    kBottomGuide = 3,
    kLeftAndRightGuides = 10,
    kTopAndBottomGuides = 12,
};

// The guide within tolerance pixels of (x, y); a horizontal guide wins over a vertical one.
int HitGuide(const GuideLines& guides, int x, int y, int tolerance);
// The sizing pointer over a guide.
Qt::CursorShape GuideCursor(int hit);

// Where the edit area of size area shows a picture of size picture: centred at its size in each
// direction where it is smaller, else over the whole area.
QRect EditAreaPictureRect(QSize area, QSize picture);
// The stretch bands, scaled by factor, measured in from the edges of the picture.
GuideLines StretchGuides(const QRect& picture, const StretchSpec& stretch, double factor);

// What the preview shows of a text box: where the skin's origin lies, the box's margins, the
// engine's whole window (K) and inner part (C), and the extents of the canned composition
// ("澜石" and "shu'ru'fa"), of the candidates' first line ("输入法" and "1."), the text height
// and how far down the candidates start in a combined window.
struct TextBoxMeasures {
    QPoint origin;
    QMargins margins;
    Rect window;
    Rect inner;
    int compositionWidth = 0;
    int candidateWidth = 0;
    int textHeight = 0;
    int candidateTop = 0;
};
// The red lines around the text and the green margin guides.
struct TextBoxGuides {
    int redX[2];
    int redY[2];
    GuideLines green;
};
// The guides of text box controlId (3, 4, 12 or 19) of a window kind (3 or 4); none for others.
std::optional<TextBoxGuides> TextBoxGuidesFor(int controlId, int windowKind,
                                              const TextBoxMeasures& m);

// The measures of a text box as the preview shows it, given the composition box of the combined
// layout: margins in skin units, scaled by the engine's factor; the page framework's text
// widths (in window units) by the screen's ratio to them.
TextBoxMeasures MeasureTextBox(const SkinDocument& document, const TextElement& composition,
                               QMargins margins, Rect window, Rect inner, QPoint origin,
                               double factor, double pixelRatio);

}  // namespace tandel
