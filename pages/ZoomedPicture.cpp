/*
 * Draws a magnified picture by enlarging only the skin pixels under the visible part into a kept
 * image. That image is rebuilt when the picture, the factor or those pixels change, and is
 * otherwise copied as it is to its stored origin.
 */
#include "ZoomedPicture.h"

#include <QPainter>
#include <QRectF>
#include <cmath>

namespace tandel {

void ZoomedPicture::Draw(QPainter& painter, const QImage& picture, const QRect& rect,
                         double factor) {
    // Without clipping the whole rectangle counts as visible; the clip is rounded outward to whole
    // pixels.
    const QRect visible =
        painter.hasClipping() ? rect.intersected(painter.clipBoundingRect().toAlignedRect()) : rect;
    if (visible.isEmpty()) {
        return;
    }
    // The skin pixels under the visible part, whole.
    const QRect source(QPoint(int((visible.left() - rect.left()) / factor),
                              int((visible.top() - rect.top()) / factor)),
                       QPoint(int((visible.right() - rect.left()) / factor),
                              int((visible.bottom() - rect.top()) / factor)));
    // Maps the whole source pixels back to the screen, so the target may begin up to factor-1
    // pixels before the visible edge.
    const QRectF target(rect.left() + source.left() * factor, rect.top() + source.top() * factor,
                        source.width() * factor, source.height() * factor);
    // QImage's cacheKey changes when the image is modified, so an edited picture is enlarged
    // again.
    if (enlarged_.isNull() || picture.cacheKey() != pictureKey_ || factor != factor_ ||
        source != source_) {
        // Enlarged by the same scaled drawing, moved by whole pixels only, so that every pixel
        // lands where it would.
        const QPointF origin(std::floor(target.left()), std::floor(target.top()));
        enlarged_ = QImage(int(std::ceil(target.right() - origin.x())),
                           int(std::ceil(target.bottom() - origin.y())),
                           QImage::Format_ARGB32_Premultiplied);
        enlarged_.fill(Qt::transparent);
        QPainter enlarging(&enlarged_);
        enlarging.setRenderHint(QPainter::SmoothPixmapTransform, false);
        enlarging.drawImage(target.translated(-origin), picture, source);
        pictureKey_ = picture.cacheKey();
        factor_ = factor;
        source_ = source;
        origin_ = origin;
    }
    painter.drawImage(origin_, enlarged_);
}

}  // namespace tandel
