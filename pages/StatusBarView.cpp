/*
 * Renders the status-bar preview. Draw composes the background picture and the status pictures
 * into the reused buffer_ canvas, then copies the covered part onto the painter, enlarged into
 * square pixels when zoomed. It then draws guide lines around the selected slot's picture and
 * records them in guides_. Both slot loops run from kLastSlot down to kFirstSlot, the first to
 * measure and the second to draw.
 */
#include "StatusBarView.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "PixelGrid.h"
#include "SkinDocument.h"

namespace tandel {
namespace {

constexpr int kFirstSlot = 62;
constexpr int kLastSlot = 85;

}  // namespace

void StatusBarView::Draw(QPainter& painter, QSize size, QColor background, int selectedElement,
                         int selectedSlot, double scale, double zoom) {
    const int width = size.width(), height = size.height();
    if (width <= 0 || height <= 0) {
        return;
    }
    // At 100 % the engine draws at its own size straight into a buffer the size of the area.
    // Magnified, it draws the bar at the skin's pixels and the painter enlarges them into
    // sharp squares, so the buffer holds no more than the bar.
    const bool magnified = zoom > 1;
    const double drawScale = magnified ? 1.0 : scale;
    // pixels is area pixels per skin pixel: with scale 1.5 and zoom 4, drawScale is 1 and pixels
    // is 6; with zoom 1, both are 1.5.
    const double pixels = scale * std::max(zoom, 1.0);
    RUZizodGdi* picture = pictures_.background();
    const int bgWidth = picture != nullptr ? int(picture->GetWidth() * pixels) : 0;
    const int bgHeight = picture != nullptr ? int(picture->GetHeight() * pixels) : 0;
    // origin centres the enlarged bar in the area: an 800-wide area and a 100-wide bar at 6 pixels
    // (600) give origin.x 100. It goes negative when the bar is larger than the area.
    const Point origin{(width - bgWidth) / 2, (height - bgHeight) / 2};

    // What the bar and its parts cover, from the bar's origin, as drawn.
    const int drawnWidth = picture != nullptr ? int(picture->GetWidth() * drawScale) : 0;
    const int drawnHeight = picture != nullptr ? int(picture->GetHeight() * drawScale) : 0;
    // The extent starts as the bar's rectangle and grows to take in every included status picture,
    // which can lie outside the bar, even at negative coordinates.
    Rect extent{0, 0, drawnWidth, drawnHeight};
    for (int n = kLastSlot; n >= kFirstSlot; --n) {
        const int p = StatusPreviewPicture(n, selectedElement, selectedSlot);
        if (p >= 0 && p < kSlotCount && document_.pictureIncluded[p] != 0) {
            if (std::optional<PlacementHead> head = document_.statusPictureBox(p)) {
                const int x = int(head->x * drawScale), y = int(head->y * drawScale);
                extent = extent.united(
                    {x, y, x + int(head->width * drawScale), y + int(head->height * drawScale)});
            }
        }
    }
    // When magnified, drawOrigin shifts the drawing so the extent's top-left lands at buffer
    // (0,0): an extent starting at (-5,-3) gives drawOrigin (5,3).
    const Point drawOrigin = magnified ? Point{-extent.left, -extent.top} : origin;
    const int bufferWidth = magnified ? extent.width() : width;
    const int bufferHeight = magnified ? extent.height() : height;
    if (bufferWidth <= 0 || bufferHeight <= 0) {
        return;
    }
    // The buffer is recreated only when its size changes; if creation fails, nothing is drawn.
    if (buffer_.width() != bufferWidth || buffer_.height() != bufferHeight) {
        std::optional<Canvas> made = Canvas::create(bufferWidth, bufferHeight);
        if (!made) {
            return;
        }
        buffer_ = std::move(*made);
    }
    // Only the part the status bar covers is composed; the rest is the background colour the
    // edit area is filled with already.
    extent = Rect{extent.left + drawOrigin.x, extent.top + drawOrigin.y,
                  extent.right + drawOrigin.x, extent.bottom + drawOrigin.y}
                 .intersected(buffer_.bounds());
    buffer_.fill(extent, background.rgb() | 0xFF000000u);

    if (picture != nullptr) {
        picture->Draw(buffer_,
                      {drawOrigin.x, drawOrigin.y, drawOrigin.x + drawnWidth,
                       drawOrigin.y + drawnHeight},
                      -1, 0);
    }
    std::vector<Rect> guided;
    for (int n = kLastSlot; n >= kFirstSlot; --n) {
        const int p = StatusPreviewPicture(n, selectedElement, selectedSlot);
        Rect box;
        // guided collects boxes only for the selected slot, and only when its picture was actually
        // placed.
        if (DrawStatusPicture(document_, pictures_, buffer_, n, p, drawOrigin, drawScale, 0,
                              box) == StatusPictureResult::Placed &&
            p == selectedSlot) {
            guided.push_back(box);
        }
    }
    // From the buffer's pixels to the area's.
    auto toArea = [&](int at, int drawn, int areaOrigin) {
        // Example: magnified with pixels 6, drawn 5 and areaOrigin 100, buffer x 15 maps to 100 +
        // 10 * 6 = 160. At 100 % the coordinates are unchanged.
        return magnified ? areaOrigin + int((at - drawn) * pixels) : at;
    };
    if (!extent.isEmpty()) {
        // The QImage wraps the buffer's memory without copying, so buffer_ must stay unchanged
        // until drawImage below has run.
        const QImage composed(buffer_.pixels().data(), bufferWidth, bufferHeight,
                              qsizetype(buffer_.pixels().stride()), QImage::Format_RGB32);
        const QRect source(extent.left, extent.top, extent.width(), extent.height());
        // A QRect built from two corners includes both, hence the -1 on the right and bottom.
        const QRect target(QPoint(toArea(extent.left, drawOrigin.x, origin.x),
                                  toArea(extent.top, drawOrigin.y, origin.y)),
                           QPoint(toArea(extent.right, drawOrigin.x, origin.x) - 1,
                                  toArea(extent.bottom, drawOrigin.y, origin.y) - 1));
        // Turning smoothing off keeps enlarged pixels as hard-edged squares.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, composed, source);
        if (magnified && zoom >= kPixelGridZoom) {
            DrawPixelGrid(painter, target, pixels);
        }
    }
    for (const Rect& drawn : guided) {
        const Rect box{toArea(drawn.left, drawOrigin.x, origin.x),
                       toArea(drawn.top, drawOrigin.y, origin.y),
                       toArea(drawn.right, drawOrigin.x, origin.x),
                       toArea(drawn.bottom, drawOrigin.y, origin.y)};
        // The green vertical lines at left and right span the full height; the red horizontal
        // lines span the full width.
        painter.setPen(QPen(Qt::green, 0));
        painter.drawLine(box.left, 0, box.left, height - 1);
        painter.drawLine(box.right, 0, box.right, height - 1);
        painter.setPen(QPen(Qt::red, 0));
        painter.drawLine(0, box.top, width - 1, box.top);
        painter.drawLine(0, box.bottom, width - 1, box.bottom);
        // Each guided box overwrites guides_, so the one kept is the last placed, the one with the
        // lowest slot number.
        guides_ = {box.left, box.right, box.top, box.bottom, QPoint(origin.x, origin.y)};
        hasGuides_ = true;
    }
}

// The bar's natural size in skin pixels, unscaled; an empty QSize when there is no background
// picture.
QSize StatusBarView::BarSize() const {
    RUZizodGdi* picture = pictures_.background();
    return picture != nullptr ? QSize(picture->GetWidth(), picture->GetHeight()) : QSize();
}

Size StatusBarView::DrawScenes(Canvas& layer, double scale, double pixelRatio) {
    return DrawStatusScenes(document_, pictures_, layer, scale, pixelRatio);
}

}  // namespace tandel
