// The part of a magnified picture that the edit area shows, enlarged once and kept: while a guide
// is dragged over it, only the guides move, and each repaint copies the enlarged part instead of
// magnifying the picture again (at 800 % that was most of a repaint's time).
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

class QPainter;

namespace tandel {

class ZoomedPicture {
public:
    // Draws what the painter's clip shows of picture magnified by factor at rect, each of its
    // pixels a sharp square, as drawing it scaled into rect would.
    void Draw(QPainter& painter, const QImage& picture, const QRect& rect, double factor);

private:
    qint64 pictureKey_ = 0;
    double factor_ = 0;
    QRect source_;
    QPointF origin_;  // where the enlarged part goes in the painter's pixels
    QImage enlarged_;
};

}  // namespace tandel
