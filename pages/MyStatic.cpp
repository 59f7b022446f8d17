/*
 * Turns picture bytes or files into QImages for the image well and paints them. DecodePicture goes
 * through the shared PictureStore, while a file is loaded by CxImage directly; both paths end in
 * toQImage. Once any picture has been set, decoded or not, the well paints white from then on, and
 * a failed decode leaves it plain white.
 */
#include "MyStatic.h"

#include <QPainter>

#include "CxImage.h"
#include "PictureStore.h"

namespace tandel {

namespace {

QImage toQImage(const CxImage& image) {
    const Bitmap& pixels = image.pixels();
    // Bytes B, G, R, A with straight alpha are Qt's ARGB32; a picture without alpha is opaque.
    QImage picture(pixels.data(), pixels.width(), pixels.height(), qsizetype(pixels.stride()),
                   pixels.hasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A QImage built over an outside buffer does not own that buffer, so the copy keeps the
    // picture valid after the CxImage and its Bitmap are gone.
    return picture.copy();
}

}  // namespace

QImage DecodePicture(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return {};
    }
    // The preview's engine decodes the same pictures; each is decoded once for both.
    const std::unique_ptr<RUZizodGdi> picture =
        PictureStore::Instance().load(bytes, pictureKey(bytes));
    return picture ? toQImage(picture->Image()) : QImage();
}

CMyStatic::CMyStatic(QWidget* parent) : QWidget(parent) {}

void CMyStatic::SetImageFile(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    path_ = path;
    CxImage image;
    // A file that fails to load still keeps its path and switches the well to a blank white box.
    show(image.loadFile(path.toStdU16String()) ? toQImage(image) : QImage());
}

void CMyStatic::SetImageData(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        Clear();
        return;
    }
    path_.clear();
    show(DecodePicture(bytes));
}

void CMyStatic::Clear() {
    path_.clear();
    show(QImage());
}

// repaint draws at once instead of waiting for the event loop.
void CMyStatic::show(QImage picture) {
    hasPicture_ = true;
    picture_ = std::move(picture);
    repaint();
}

void CMyStatic::paintEvent(QPaintEvent*) {
    if (!hasPicture_) {
        return;  // the ordinary background
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (picture_.isNull()) {
        return;
    }
    // Both sides must be smaller for the picture to be centred. A 40 x 30 picture in a 100 x 64
    // well is drawn at (30, 17), while a 120 x 30 one is stretched over the whole well without
    // keeping its aspect ratio.
    if (picture_.width() < width() && picture_.height() < height()) {
        painter.drawImage(
            QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2), picture_);
    } else {
        painter.drawImage(rect(), picture_);
    }
}

}  // namespace tandel
