/*
 * Draws faint lines between skin pixels over a magnified picture, limited to the area the
 * painter's clip lets through. The amount of work therefore follows the visible area, not the size
 * of the picture. Pen width 0 makes every line one device pixel wide.
 */
#include "PixelGrid.h"

#include <QPainter>

namespace tandel {

void DrawPixelGrid(QPainter& painter, const QRect& picture, double pixelsPerUnit) {
    // Nothing is drawn below two painter pixels per skin pixel or for an empty picture.
    if (pixelsPerUnit < 2 || picture.isEmpty()) {
        return;
    }
    // Only the lines the painter can show: at 800 % a large picture has thousands.
    const QRect visible = painter.hasClipping()
                              ? picture.intersected(painter.clipBoundingRect().toAlignedRect())
                              : picture;
    if (visible.isEmpty()) {
        return;
    }
    painter.save();
    painter.setPen(QPen(QColor(128, 128, 128, 72), 0));
    const int firstColumn = int((visible.left() - picture.left()) / pixelsPerUnit) + 1;
    for (int i = firstColumn;; ++i) {
        const int x = picture.left() + int(i * pixelsPerUnit);
        // Drawing stops at the visible right edge or the picture's far edge, whichever comes
        // first.
        if (x > visible.right() || x >= picture.left() + picture.width()) {
            break;
        }
        painter.drawLine(x, visible.top(), x, visible.bottom());
    }
    const int firstRow = int((visible.top() - picture.top()) / pixelsPerUnit) + 1;
    for (int i = firstRow;; ++i) {
        const int y = picture.top() + int(i * pixelsPerUnit);
        if (y > visible.bottom() || y >= picture.top() + picture.height()) {
            break;
        }
        painter.drawLine(visible.left(), y, visible.right(), y);
    }
    painter.restore();
}

}  // namespace tandel
