// Open's reading and inflating and Save's layout, compression and writing run on a worker
// thread while the window's thread goes on painting and animating the preview. The caller
// waits as it would for the work done in place, so the commands keep their prompts, messages
// and order; meanwhile the window's input waits, and after 0.3 s a modal progress dialog shows
// how far the work has come. An open can be cancelled there; a save cannot.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PreparedPictures.h"
#include "PreviewRenderer.h"
#include "SkinDocument.h"
#include "SkinFileReader.h"

class QWidget;

namespace tandel {

class WorkProgress;

// A skin file read, checked, inflated and laid out as a document, with its pictures decoded
// for the preview.
struct OpenedSkin {
    SkinDocument document;
    PreparedPictures pictures;
};

class FileWork : public QObject {
    Q_OBJECT
public:
    // owner: the window the progress dialog belongs to.
    explicit FileWork(QWidget* owner);
    ~FileWork() override;

    // The skin file opened; nothing when it cannot be opened or the user cancelled, and then
    // the document was never touched.
    std::optional<OpenedSkin> Open(const QString& path);
    // Writes the document as it is now to path; why receives the reason of a failure.
    bool Save(SkinDocument& document, const QString& path, std::string* why);

    // Makes the canvases the preview grows into for a skin just opened: first touching that
    // much memory would hold the window's thread up too long.
    PreviewCanvases MakeCanvases(const PreviewGrowth& growth);

    bool Busy() const { return busy_; }
    // Runs action at once, or when the work under way and the boxes over it are done.
    void WhenIdle(const std::function<void()>& action);

    // How long the work runs before the progress dialog shows: 0.3 s, or at once (tests).
    void SetDialogDelay(int milliseconds) { dialogDelay_ = milliseconds; }

private:
    // Runs work on a worker thread and waits for it with the window's events flowing. Returns
    // false when the user cancelled.
    bool run(const QString& label, bool cancellable,
             const std::function<void(WorkProgress&)>& work);
    void runWaitingActions();

    QWidget* owner_;
    int dialogDelay_ = 300;
    bool busy_ = false;
    std::vector<std::function<void()>> waiting_;
    QTimer waitingTimer_;
};

}  // namespace tandel
