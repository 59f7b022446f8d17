// The parts of the main window the preview is shown in: the preview itself, the edit area the
// pages draw their guides into, and the background-colour selector.
#pragma once

#include <QPointF>
#include <QWidget>
#include <optional>

class QScrollBar;

namespace tandel {

class CAtelierDlg;
class Canvas;

// Shows the composition surface from the scroll offset on; mouse and wheel go to the window. On
// a window tab, the arrow keys move the part picked and a picture dropped is its import.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    PreviewView(CAtelierDlg& window, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CAtelierDlg& window_;
};

// The area below or beside the preview that the page of the current tab draws into, magnified
// by the window's zoom, with scroll bars over what the magnified picture covers. Ctrl + wheel
// zooms about the pointer; the wheel alone scrolls. The arrow keys move the part picked, and a
// picture dropped is its import.
class EditArea : public QWidget {
    Q_OBJECT
public:
    EditArea(CAtelierDlg& window, QWidget* parent);

    // Fits the scroll bars to what the page shows at the current zoom.
    void SyncContent();
    // Where the view's top-left corner lies in what the page draws, in screen pixels.
    QPoint ContentOffset() const;
    QScrollBar* HorizontalBar() const { return horizontal_; }
    QScrollBar* VerticalBar() const { return vertical_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Keeps the skin point under the pointer of the Ctrl + wheel, or in the middle of the view,
    // where it was.
    void onZoomChanged(double oldZoom);
    // The page's picture as shown at zoom, in screen pixels.
    QSize shownPicture(double zoom) const;

    CAtelierDlg& window_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    // In screen pixels: what the page draws, and the part of the area the bars leave.
    QSize content_;
    QSize view_;
    std::optional<QPointF> zoomAnchor_;
};

// Four squares of the preview background colours, outlined in yellow. Clicks go to the
// window, which picks the colour.
class BackgroundSelector : public QWidget {
    Q_OBJECT
public:
    BackgroundSelector(CAtelierDlg& window, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CAtelierDlg& window_;
};

// The colour a preview background index stands for.
QColor PreviewBackground(int index);

}  // namespace tandel
