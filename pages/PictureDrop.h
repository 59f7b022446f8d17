// Pictures dragged from the file manager: dropped on a picture well, or on the edit area while a
// part is picked, they run that page's import, with the dropped file taken in place of the one
// the open-file dialog would give, so that the same checks and messages follow. A skin file is
// no picture: it goes on to the window, which opens it.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QMimeData;

namespace tandel {

// What a skin file dropped on a picture target does: the window opens it. Without a handler,
// picture targets leave skin files alone.
void SetSkinFileDropHandler(std::function<void(const QString&)> open);

// The first local file a drag carries; empty without one.
QString DroppedFile(const QMimeData* data);
// A file for a picture target: anything but a skin file.
bool IsPictureDrop(const QMimeData* data);
// Whether the file's name is of a type an import offers: PNG, BMP, JPEG, and GIF with allowGif.
bool IsPictureFileName(const QString& path, bool allowGif);

// While it lives, the next PickPictureFile takes path instead of asking.
class DroppedPicture {
public:
    explicit DroppedPicture(const QString& path);
    ~DroppedPicture();
    DroppedPicture(const DroppedPicture&) = delete;
    DroppedPicture& operator=(const DroppedPicture&) = delete;
    // The dropped file waiting for PickPictureFile, taken once; empty without one.
    static QString Take();
};

// Clicks import with the dropped file in place of the dialog's; false when import is disabled.
bool ImportDroppedPicture(QAbstractButton* import, const QString& path);

// The outline a drop target shows while a drag it accepts is over it; it lets the mouse through.
class DropHighlight : public QWidget {
    Q_OBJECT
public:
    explicit DropHighlight(QWidget* target);
    void ShowOver(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Lets well take pictures dropped on it as import's click would take them from the dialog, as
// long as import is enabled.
void AcceptPictureDrops(QWidget* well, QAbstractButton* import);
// The same for a target whose import changes with what is picked: none, no drop.
void AcceptPictureDrops(QWidget* target, std::function<QAbstractButton*()> import);

}  // namespace tandel
