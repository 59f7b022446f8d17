/*
 * Lets widgets take dragged files. AcceptPictureDrops installs a PictureDropFilter on a target,
 * and the filter sorts each drag into a picture or a skin file. A picture drop clicks the page's
 * import button through ImportDroppedPicture, which parks the path in gDropped for as long as a
 * DroppedPicture lives. PickPictureFile, reached from that click, then takes the path instead of
 * opening the dialog. Skin files go to the handler stored by SetSkinFileDropHandler.
 */
#include "PictureDrop.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <utility>

namespace tandel {
namespace {

QString gDropped;
std::function<void(const QString&)> gSkinFileDrop;

class PictureDropFilter : public QObject {
public:
    // Both the filter and its highlight are children of target, so Qt deletes them along with it.
    PictureDropFilter(QWidget* target, std::function<QAbstractButton*()> import)
        : QObject(target),
          target_(target),
          import_(std::move(import)),
          highlight_(new DropHighlight(target)) {}

protected:
    // DragEnter and DragMove are handled alike, since a drag-enter event is a QDragMoveEvent.
    // Returning true keeps the target's own drag handlers from seeing the event.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (!IsPictureDrop(drag->mimeData())) {
                    return openSkinFile(event);
                }
                QAbstractButton* import = import_();
                // A missing or disabled import refuses the drag, so the cursor shows that no drop
                // is possible. The drop branch checks only for a missing import and leaves the
                // enabled check to ImportDroppedPicture.
                if (import == nullptr || !import->isEnabled()) {
                    drag->ignore();
                    return true;
                }
                drag->acceptProposedAction();
                highlight_->ShowOver(true);
                return true;
            }
            // Returns false so the target itself still receives the leave event.
            case QEvent::DragLeave: highlight_->ShowOver(false); return false;
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                highlight_->ShowOver(false);
                if (!IsPictureDrop(drop->mimeData())) {
                    return openSkinFile(event);
                }
                QAbstractButton* import = import_();
                if (import == nullptr) {
                    drop->ignore();
                    return true;
                }
                drop->acceptProposedAction();
                ImportDroppedPicture(import, DroppedFile(drop->mimeData()));
                return true;
            }
            default: return false;
        }
    }

private:
    // A skin file opens wherever it lands: the window's handler takes it here too, since a
    // drag goes to the innermost widget that takes drops and no further.
    bool openSkinFile(QEvent* event) {
        // With no handler set, the event passes on untouched.
        if (!gSkinFileDrop) {
            return false;
        }
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        // Drag-enter and drag-move are accepted as well so that the drop arrives, but only the
        // drop itself opens the file.
        if (event->type() == QEvent::Drop) {
            gSkinFileDrop(DroppedFile(drop->mimeData()));
        }
        return true;
    }

    QWidget* target_;
    std::function<QAbstractButton*()> import_;
    DropHighlight* highlight_;
};

}  // namespace

void SetSkinFileDropHandler(std::function<void(const QString&)> open) {
    gSkinFileDrop = std::move(open);
}

QString DroppedFile(const QMimeData* data) {
    if (data == nullptr) {
        return {};
    }
    // Remote URLs are skipped.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();  // only the first file counts
        }
    }
    return {};
}

bool IsPictureDrop(const QMimeData* data) {
    const QString path = DroppedFile(data);
    // Only the skin extension "tdskn", in any case, is excluded. The file-type check is left to
    // PickPictureFile, which shows the wrong-type message instead of refusing the drop silently.
    return !path.isEmpty() &&
           QFileInfo(path).suffix().compare(QStringLiteral("tdskn"), Qt::CaseInsensitive) != 0;
}

bool IsPictureFileName(const QString& path, bool allowGif) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("bmp") ||
           suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           (allowGif && suffix == QLatin1String("gif"));
}

DroppedPicture::DroppedPicture(const QString& path) {
    gDropped = path;
}

// Clearing on destruction keeps a path the click did not take from reaching a later, unrelated
// dialog.
DroppedPicture::~DroppedPicture() {
    gDropped.clear();
}

QString DroppedPicture::Take() {
    // std::exchange empties the slot, so only the first PickPictureFile after a drop gets the
    // path.
    return std::exchange(gDropped, {});
}

bool ImportDroppedPicture(QAbstractButton* import, const QString& path) {
    if (import == nullptr || !import->isEnabled() || path.isEmpty()) {
        return false;
    }
    // click() emits its signals synchronously, so the page's import runs while dropped still holds
    // the path.
    const DroppedPicture dropped(path);
    import->click();
    return true;
}

DropHighlight::DropHighlight(QWidget* target) : QWidget(target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DropHighlight::ShowOver(bool shown) {
    if (shown) {
        // The highlight is resized at each showing to cover the target at its current size, and
        // raised above the target's other children.
        setGeometry(parentWidget()->rect());
        raise();
    }
    setVisible(shown);
}

void DropHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    painter.setBrush(Qt::NoBrush);
    // The 3-pixel pen is centred on its path, so the 1.5 inset keeps the whole stroke inside the
    // widget.
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

void AcceptPictureDrops(QWidget* well, QAbstractButton* import) {
    AcceptPictureDrops(well, [import] { return import; });
}

void AcceptPictureDrops(QWidget* target, std::function<QAbstractButton*()> import) {
    target->setAcceptDrops(true);
    target->installEventFilter(new PictureDropFilter(target, std::move(import)));
}

}  // namespace tandel
