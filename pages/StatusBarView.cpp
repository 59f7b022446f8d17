#include "StatusBarView.h"

#include <QImage>
#include <QPainter>
#include <vector>

#include "SkinDocument.h"

namespace tandel {
namespace {

constexpr int kFirstSlot = 62;
constexpr int kLastSlot = 85;

}  // namespace

void StatusBarView::Draw(QPainter& painter, QSize size, QColor background, int selectedElement,
                         int selectedSlot, double scale) {
    const int width = size.width(), height = size.height();
    if (width <= 0 || height <= 0) {
        return;
    }
    if (buffer_.width() != width || buffer_.height() != height) {
        std::optional<Canvas> made = Canvas::create(width, height);
        if (!made) {
            return;
        }
        buffer_ = std::move(*made);
    }
    RUZizodGdi* picture = pictures_.background();
    const int bgWidth = picture != nullptr ? int(picture->GetWidth() * scale) : 0;
    const int bgHeight = picture != nullptr ? int(picture->GetHeight() * scale) : 0;
    const Point origin{(width - bgWidth) / 2, (height - bgHeight) / 2};
    const Rect bar{origin.x, origin.y, origin.x + bgWidth, origin.y + bgHeight};

    // Only the part the status bar covers is composed; the rest is the background colour the
    // edit area is filled with already.
    Rect extent = bar;
    for (int n = kLastSlot; n >= kFirstSlot; --n) {
        const int p = StatusPreviewPicture(n, selectedElement, selectedSlot);
        if (p >= 0 && p < kSlotCount && document_.pictureIncluded[p] != 0) {
            if (std::optional<PlacementHead> head = document_.statusPictureBox(p)) {
                const int x = origin.x + int(head->x * scale), y = origin.y + int(head->y * scale);
                extent = extent.united(
                    {x, y, x + int(head->width * scale), y + int(head->height * scale)});
            }
        }
    }
    extent = extent.intersected(buffer_.bounds());
    buffer_.fill(extent, background.rgb() | 0xFF000000u);

    if (picture != nullptr) {
        picture->Draw(buffer_, bar, -1, 0);
    }
    std::vector<Rect> guided;
    for (int n = kLastSlot; n >= kFirstSlot; --n) {
        const int p = StatusPreviewPicture(n, selectedElement, selectedSlot);
        Rect box;
        if (DrawStatusPicture(document_, pictures_, buffer_, n, p, origin, scale, 0, box) ==
                StatusPictureResult::Placed &&
            p == selectedSlot) {
            guided.push_back(box);
        }
    }
    if (!extent.isEmpty()) {
        const QImage composed(buffer_.pixels().data(), width, height,
                              qsizetype(buffer_.pixels().stride()), QImage::Format_RGB32);
        const QRect source(extent.left, extent.top, extent.width(), extent.height());
        painter.drawImage(source.topLeft(), composed, source);
    }
    for (const Rect& box : guided) {
        painter.setPen(QPen(Qt::green, 0));
        painter.drawLine(box.left, 0, box.left, height - 1);
        painter.drawLine(box.right, 0, box.right, height - 1);
        painter.setPen(QPen(Qt::red, 0));
        painter.drawLine(0, box.top, width - 1, box.top);
        painter.drawLine(0, box.bottom, width - 1, box.bottom);
        guides_ = {box.left, box.right, box.top, box.bottom, QPoint(origin.x, origin.y)};
        hasGuides_ = true;
    }
}

Size StatusBarView::DrawScenes(Canvas& layer, double scale, double pixelRatio) {
    return DrawStatusScenes(document_, pictures_, layer, scale, pixelRatio);
}

}  // namespace tandel
