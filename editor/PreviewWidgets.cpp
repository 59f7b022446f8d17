/*
 * Provides three widgets of the main window that draw what the window holds and hand input back to
 * it. PreviewView copies the window's composition surface from the scroll offset on and lets the
 * current guide page draw over it. EditArea lets the page draw its picture magnified by the
 * window's zoom and keeps two scroll bars of its own fitted to that picture. BackgroundSelector
 * draws four background colour squares. All three turn left presses and releases, and the first
 * two also moves, into the central widget's coordinates before calling the window, so the window
 * works in one coordinate space whichever widget was hit.
 */
#include "PreviewWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

#include "AtelierDlg.h"
#include "Dpi.h"
#include "EditAreaZoom.h"
#include "PictureDrop.h"

namespace tandel {
namespace {

// The window's client coordinates: those of its central widget, below the menu bar.
QPoint inWindow(const QWidget& widget, CAtelierDlg& window, QPointF point) {
    // The central widget has to be an ancestor of widget for mapTo to give a meaningful point;
    // toPoint rounds the fractional event position.
    return widget.mapTo(window.centralWidget(), point.toPoint());
}

// A picture dropped while a part is picked is that part's import.
void AcceptPartPictures(QWidget& target, CAtelierDlg& window) {
    // The lambda is asked at drop time, so the button follows whichever page is current then, and
    // is null when no page is. The window is captured by reference and must outlive target.
    AcceptPictureDrops(&target, [&window]() -> QAbstractButton* {
        const IGuideTracker* page = window.CurrentGuidePage();
        return page != nullptr ? page->PartImportButton() : nullptr;
    });
}

}  // namespace

QColor PreviewBackground(int index) {
    // Indices outside 0..3 are clamped, so 7 gives entry 3 and -1 gives entry 0.
    return QColor::fromRgba(kPreviewBackgrounds[std::clamp(index, 0, 3)]);
}

PreviewView::PreviewView(CAtelierDlg& window, QWidget* parent) : QWidget(parent), window_(window) {
    // Tracking sends moves without a pressed button to OnMouseMove too.
    setMouseTracking(true);
    // A click gives it the arrow keys that move the part picked.
    setFocusPolicy(Qt::ClickFocus);
    AcceptPartPictures(*this, window_);
    // Qt then skips erasing the background, so paintEvent must cover every pixel, which it does
    // with a white or background fill before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Canvas& surface = window_.Renderer().Composition();
    // A zero width means there is no composition to show yet.
    if (surface.width() == 0) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // The surface holds screen pixels: shown at the screen's ratio they land one to one.
    const double ratio = window_.PixelRatio();
    // This QImage constructor wraps the surface's buffer without copying, so the image is only
    // good while the surface is; the stride keeps padded rows aligned.
    QImage image(surface.pixels().data(), surface.width(), surface.height(),
                 qsizetype(surface.pixels().stride()), QImage::Format_RGB32);
    // At ratio 2 a 200 by 100 pixel image draws as 100 by 50 logical units.
    image.setDevicePixelRatio(ratio);
    painter.fillRect(rect(), window_.BackgroundColour());
    // The source rectangle is in image pixels: a 400 by 300 widget at ratio 1.5 takes 600 by 450
    // surface pixels from the scroll offset. The fill before it covers whatever the surface does
    // not reach.
    painter.drawImage(QPointF(0, 0), image, QRectF(window_.ScrollOffset(), QSizeF(size()) * ratio));
    if (IGuideTracker* page = window_.CurrentGuidePage()) {
        // The page draws in screen pixels, as the engine does.
        painter.scale(1 / ratio, 1 / ratio);
        page->DrawPreviewGuides(painter);
    }
}

void PreviewView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_.OnLeftButtonDown(inWindow(*this, window_, event->position()));
    }
}

void PreviewView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_.OnLeftButtonUp(inWindow(*this, window_, event->position()));
    }
}

void PreviewView::mouseMoveEvent(QMouseEvent* event) {
    window_.OnMouseMove(inWindow(*this, window_, event->position()));
}

void PreviewView::wheelEvent(QWheelEvent* event) {
    window_.OnWheel(event->angleDelta().y());
}

void PreviewView::keyPressEvent(QKeyEvent* event) {
    // KeyPressed reports whether it used the key; keys it leaves go to the base class and so on to
    // the parent.
    if (!window_.Keys().KeyPressed(window_.CurrentGuidePage(), *event)) {
        QWidget::keyPressEvent(event);
    }
}

EditArea::EditArea(CAtelierDlg& window, QWidget* parent)
    : QWidget(parent),
      window_(window),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("编辑区"));
    setFocusPolicy(Qt::ClickFocus);
    AcceptPartPictures(*this, window_);
    // The bars start hidden; SyncContent shows each one only when the picture needs it. A value
    // change repaints, since paintEvent reads ContentOffset.
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->hide();
        // qOverload picks update() without arguments from its overloads.
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    // onZoomChanged receives the zoom that was in effect before the change.
    connect(&window_.Zoom(), &EditAreaZoom::Changed, this, &EditArea::onZoomChanged);
}

QSize EditArea::shownPicture(double zoom) const {
    const IGuideTracker* page = window_.CurrentGuidePage();
    const QSize units = page != nullptr ? page->EditAreaPicture() : QSize();
    // Page units times the DPI factor times zoom, truncated: 300 units at factor 1.25 and zoom 2
    // give 750 pixels. With no page the size is empty.
    const double pixels = CDPI::Instance().Factor(false) * zoom;
    return {int(units.width() * pixels), int(units.height() * pixels)};
}

void EditArea::SyncContent() {
    // All sizes here are in device pixels, the logical size times the ratio.
    const double ratio = window_.PixelRatio();
    const double zoom = window_.EditZoom();
    const bool zoomed = zoom > 1;
    const QSize picture = shownPicture(zoom);
    // The margin lets a guide on the picture's edge be taken hold of.
    const int margin = int(16 * ratio);
    const int bar = int(style()->pixelMetric(QStyle::PM_ScrollBarExtent) * ratio);
    QSize view = (QSizeF(size()) * ratio).toSize();
    // A horizontal bar takes height and a vertical one takes width, so each may force the other.
    // With a 500 by 400 view, margin 16, bar 15 and a 460 by 380 picture: wide is 492 > 500,
    // false; tall is 412 > 400, true; the recheck gives 492 > 485, so wide becomes true as well.
    // At zoom 1 or less there are never bars.
    bool wide = zoomed && picture.width() + 2 * margin > view.width();
    const bool tall = zoomed && picture.height() + 2 * margin > view.height() - (wide ? bar : 0);
    wide = wide || (tall && zoomed && picture.width() + 2 * margin > view.width() - bar);
    view -= QSize(tall ? bar : 0, wide ? bar : 0);
    view_ = view;
    // content_ is computed over the view the bars leave, so it matches the ranges set below.
    content_ = EditAreaContentSize(view, picture, margin, zoomed);
    // The bars are placed in logical units, so the thickness is converted back.
    const int thickness = int(bar / ratio);
    struct Axis {
        QScrollBar* bar;
        bool needed;
        int content, view;
        QRect place;
    };
    // Each bar lies along the bottom or right edge and stops short of the corner when the other
    // bar is shown.
    const Axis axes[] = {
        {horizontal_, wide, content_.width(), view.width(),
         QRect(0, height() - thickness, width() - (tall ? thickness : 0), thickness)},
        {vertical_, tall, content_.height(), view.height(),
         QRect(width() - thickness, 0, thickness, height() - (wide ? thickness : 0))}};
    for (const Axis& axis : axes) {
        // setRange may clamp a value; the blocker keeps that from emitting valueChanged while the
        // bars are rebuilt.
        const QSignalBlocker blocker(axis.bar);
        // The range runs to content minus view: content 1000 over a view of 485 gives 0..515. A
        // bar not needed gets 0..0, which brings its value back to 0.
        axis.bar->setRange(0, axis.needed ? axis.content - axis.view : 0);
        axis.bar->setPageStep(axis.view);
        // One step is 20 logical units, converted to device pixels.
        axis.bar->setSingleStep(int(20 * ratio));
        axis.bar->setGeometry(axis.place);
        axis.bar->setVisible(axis.needed);
    }
}

QPoint EditArea::ContentOffset() const {
    // isHidden, unlike isVisible, reflects only the bars' own shown state, so the offset holds
    // even while the edit area itself is not on screen.
    return {horizontal_->isHidden() ? 0 : horizontal_->value(),
            vertical_->isHidden() ? 0 : vertical_->value()};
}

void EditArea::onZoomChanged(double oldZoom) {
    const double ratio = window_.PixelRatio();
    // zoomAnchor_ is set only around the Step call in wheelEvent, so any other zoom change keeps
    // the middle of the view in place. The anchor is converted to device pixels.
    const QPoint anchor = zoomAnchor_ ? (*zoomAnchor_ * ratio).toPoint()
                                      : QPoint(view_.width() / 2, view_.height() / 2);
    zoomAnchor_.reset();
    // At 100 % a picture larger than the view is shown squeezed into it.
    auto shown = [this](double zoom) {
        const QSize picture = shownPicture(zoom);
        // shown reads view_, so before uses the old view and after uses the view SyncContent has
        // just set; the calls must keep this order.
        return zoom > 1 ? picture : picture.boundedTo(view_);
    };
    // These are captured before SyncContent, which overwrites content_ and view_ and may clamp the
    // bars' values.
    const QSize before = shown(oldZoom);
    const QSize contentBefore = content_;
    const QPoint scroll = ContentOffset();
    SyncContent();
    const QSize after = shown(window_.EditZoom());
    // setValue clamps the result to the new range and its valueChanged repaints the area.
    horizontal_->setValue(AnchoredScroll(anchor.x(), scroll.x(), contentBefore.width(),
                                         before.width(), content_.width(), after.width()));
    vertical_->setValue(AnchoredScroll(anchor.y(), scroll.y(), contentBefore.height(),
                                       before.height(), content_.height(), after.height()));
}

void EditArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill covers the whole widget, which the opaque-paint attribute requires.
    painter.fillRect(rect(), window_.BackgroundColour());
    if (IGuideTracker* page = window_.CurrentGuidePage()) {
        // The page draws in screen pixels, as over the preview, from the scrolled-to point on.
        const double ratio = window_.PixelRatio();
        const QPoint offset = ContentOffset();
        // Scaling first and translating second makes the offset a device-pixel shift, so the
        // content point at the offset lands at the top-left corner.
        painter.scale(1 / ratio, 1 / ratio);
        painter.translate(-offset);
        // The clip, in the same shifted coordinates, is exactly the visible view, keeping the
        // page's drawing out from under the bars.
        painter.setClipRect(QRect(offset, view_));
        page->DrawEditArea(painter, content_);
    }
}

void EditArea::keyPressEvent(QKeyEvent* event) {
    if (!window_.Keys().KeyPressed(window_.CurrentGuidePage(), *event)) {
        QWidget::keyPressEvent(event);
    }
}

void EditArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bar geometry depends on the new size, so the base class handles the event first.
    SyncContent();
}

void EditArea::wheelEvent(QWheelEvent* event) {
    // Ctrl + wheel steps the zoom by one whatever the size of the turn; a purely sideways turn
    // with no vertical delta is ignored. The event is accepted either way so no parent scrolls
    // too.
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            zoomAnchor_ = event->position();
            window_.Zoom().Step(delta > 0 ? 1 : -1);
            zoomAnchor_.reset();
        }
        event->accept();
        return;
    }
    // A horizontal delta or Shift chooses the horizontal bar. The event goes to the bar itself,
    // which applies its own wheel stepping; with that bar hidden nothing scrolls.
    const bool sideways = event->angleDelta().x() != 0 ||
                          (event->modifiers() & Qt::ShiftModifier) != 0;
    QScrollBar* bar = sideways ? horizontal_ : vertical_;
    if (bar->isVisible()) {
        QApplication::sendEvent(bar, event);
    }
}

void EditArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_.OnLeftButtonDown(inWindow(*this, window_, event->position()));
    }
}

void EditArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_.OnLeftButtonUp(inWindow(*this, window_, event->position()));
    }
}

void EditArea::mouseMoveEvent(QMouseEvent* event) {
    window_.OnMouseMove(inWindow(*this, window_, event->position()));
}

BackgroundSelector::BackgroundSelector(CAtelierDlg& window, QWidget* parent)
    : QWidget(parent), window_(window) {}

void BackgroundSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The one-pixel inset leaves room for the 2-pixel outline, which is centred on inner's edge. A
    // 34 by 34 widget gives four 16 by 16 squares.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int w2 = inner.width() / 2, h2 = inner.height() / 2;
    // Clockwise from the top left the squares show indices 1, 0, 2 and 3.
    painter.fillRect(QRect(inner.left(), inner.top(), w2, h2), PreviewBackground(1));
    painter.fillRect(QRect(inner.left() + w2, inner.top(), w2, h2), PreviewBackground(0));
    painter.fillRect(QRect(inner.left(), inner.top() + h2, w2, h2), PreviewBackground(3));
    painter.fillRect(QRect(inner.left() + w2, inner.top() + h2, w2, h2), PreviewBackground(2));
    painter.setPen(QPen(Qt::yellow, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner);
}

void BackgroundSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_.OnLeftButtonDown(inWindow(*this, window_, event->position()));
    }
}

// The release of a click on the selector ends the press as any other does: a press left open
// would freeze the animations and turn the next plain move into a guide drag.
void BackgroundSelector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_.OnLeftButtonUp(inWindow(*this, window_, event->position()));
    }
}

}  // namespace tandel
