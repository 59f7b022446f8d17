/*
 * Runs file work on a worker thread while the calling thread spins its own event loop, so Open,
 * Save and MakeCanvases return only when the work is done, as a call in place would. run serves
 * all three: it starts the thread, shows a ProgressDialog once dialogDelay_ has passed unless the
 * work was cancelled, refreshes the bar on a 50 ms tick and keeps user input away from everything
 * but the dialog. busy_ marks the work under way; WhenIdle holds actions until it clears and no
 * modal box is active, retrying every 100 ms through waitingTimer_.
 */
#include "FileWork.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "AtelierDlg.h"
#include "Dpi.h"
#include "SkinDocument.h"
#include "SnapshotSave.h"
#include "WorkProgress.h"

namespace tandel {
namespace {

// The bar's resolution: a fraction of 0.4237 shows as 423 of 1000.
constexpr int kProgressSteps = 1000;

// "正在打开…" or "正在保存…" over a bar of the work's fraction, and "取消" for work that may stop.
class ProgressDialog : public QDialog {
public:
    ProgressDialog(QWidget* owner, const QString& label, bool cancellable, WorkProgress& progress)
        : QDialog(owner), progress_(progress), cancellable_(cancellable) {
        setWindowTitle(QString::fromUtf16(kMessageCaption));
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(label, this);
        layout->addWidget(text);
        bar_ = new QProgressBar(this);
        bar_->setRange(0, kProgressSteps);
        bar_->setTextVisible(false);
        bar_->setAccessibleName(label);
        bar_->setMinimumWidth(320);
        layout->addWidget(bar_);
        if (cancellable) {
            auto* cancel = new QPushButton(QStringLiteral("取消"), this);
            cancel->setAccessibleName(cancel->text());
            layout->addWidget(cancel, 0, Qt::AlignRight);
            connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        }
    }

    // The fraction is scaled to the bar's steps and truncated.
    void showFraction() { bar_->setValue(int(progress_.fraction() * kProgressSteps)); }

    // Escape and the close box cancel what may be cancelled, and nothing else.
    void reject() override {
        if (cancellable_) {
            progress_.cancel();
            QDialog::reject();
        }
    }

private:
    WorkProgress& progress_;
    bool cancellable_;
    QProgressBar* bar_ = nullptr;
};

}  // namespace

FileWork::FileWork(QWidget* owner) : QObject(owner), owner_(owner) {
    // Single shot: runWaitingActions starts it again while it still has to wait.
    waitingTimer_.setInterval(100);
    waitingTimer_.setSingleShot(true);
    connect(&waitingTimer_, &QTimer::timeout, this, &FileWork::runWaitingActions);
}

FileWork::~FileWork() = default;

bool FileWork::run(const QString& label, bool cancellable,
                   const std::function<void(WorkProgress&)>& work) {
    // Set before the thread starts, so WhenIdle called from events handled during the wait queues
    // its action.
    busy_ = true;
    WorkProgress progress;
    std::atomic<bool> done{false};
    // The thread uses run's locals by reference; run joins it before they go out of scope.
    std::thread worker([&] {
        work(progress);
        // done is set before the wake is posted, so the loop sees it once it handles that event.
        done = true;
        // Wakes the waiting loop below.
        QMetaObject::invokeMethod(
            this, [] {}, Qt::QueuedConnection);
    });

    std::unique_ptr<ProgressDialog> dialog;
    QTimer tick;
    tick.setInterval(50);
    // The tick both refreshes the bar and makes processEvents return, so the delay is checked at
    // least every 50 ms.
    connect(&tick, &QTimer::timeout, this, [&] {
        if (dialog) {
            dialog->showFraction();
        }
    });
    tick.start();
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done) {
        // The window's input waits, except what the dialog takes while it shows.
        const bool dialogShown = dialog && dialog->isVisible();
        // The dialog is made at most once, only after the delay, and never for work already
        // cancelled.
        if (!dialog && !progress.cancelled() && elapsed.elapsed() >= dialogDelay_) {
            dialog = std::make_unique<ProgressDialog>(owner_, label, cancellable, progress);
            dialog->showFraction();
            dialog->show();
        }
        // A cancelled work's dialog stays hidden while the loop waits for the worker to stop.
        if (dialog && progress.cancelled() && dialog->isVisible()) {
            dialog->hide();
        }
        // WaitForMoreEvents blocks until an event comes: the tick, the worker's wake or input.
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!dialogShown) {
            flags |= QEventLoop::ExcludeUserInputEvents;
        }
        // Wakes at the latest with the tick, to show the dialog on time.
        QCoreApplication::processEvents(flags);
    }
    // The worker has set done, so this join only waits for the thread to finish returning.
    worker.join();
    // The dialog goes before busy_ clears, so a waiting action is not judged against it as an open
    // modal box.
    dialog.reset();
    busy_ = false;
    // Actions queued during the work get their first try in 100 ms.
    if (!waiting_.empty()) {
        waitingTimer_.start();
    }
    return !progress.cancelled();
}

std::optional<OpenedSkin> FileWork::Open(const QString& path) {
    std::optional<OpenedSkin> opened;
    const std::filesystem::path file = path.toStdU16String();
    // The picture scale is read on the window's thread before the work starts.
    const double pictureScale = CDPI::Instance().Factor(false);
    const bool finished = run(QStringLiteral("正在打开…"), true, [&](WorkProgress& progress) {
        std::optional<OpenedSkinFile> read =
            openSkinFile(file, nullptr, SignatureCheck::Required, &progress);
        // A file that cannot be opened leaves opened empty, so Open returns nothing, as after a
        // cancel.
        if (read) {
            PreparedPictures pictures = PreparedPictures::prepare(*read, &progress, pictureScale);
            // The first layout copies every picture into the payload: for a large skin, too
            // long for the window's thread.
            SkinDocument document;
            document.adoptOpenedFile(std::move(*read));
            document.layOut();
            opened = OpenedSkin{std::move(document), std::move(pictures)};
        }
    });
    // A cancelled open returns nothing even if the worker had finished reading.
    if (!finished) {
        return std::nullopt;
    }
    return opened;
}

bool FileWork::Save(SkinDocument& document, const QString& path, std::string* why) {
    // The snapshot is taken on the window's thread before the worker starts; the worker writes
    // only the snapshot.
    SnapshotSave save(document.takeSnapshot(), document.header);
    const std::filesystem::path file = path.toStdU16String();
    bool written = false;
    run(QStringLiteral("正在保存…"), false,
        [&](WorkProgress& progress) { written = save.write(file, why, &progress); });
    // False when the write failed; why then holds the write's reason.
    return written;
}

PreviewCanvases FileWork::MakeCanvases(const PreviewGrowth& growth) {
    PreviewCanvases canvases;
    run(QStringLiteral("正在打开…"), false,
        [&](WorkProgress&) { canvases = growth.makeCanvases(); });
    return canvases;
}

void FileWork::WhenIdle(const std::function<void()>& action) {
    // Runs at once only with nothing queued, so actions keep the order they were asked in.
    if (!busy_ && waiting_.empty()) {
        action();
        return;
    }
    waiting_.push_back(action);
    // Not busy but with actions already queued, the timer is started again so the new one waits
    // its turn.
    if (!busy_) {
        waitingTimer_.start();
    }
}

void FileWork::runWaitingActions() {
    // Not under a box the finished command still shows (its success message).
    if (busy_ || QApplication::activeModalWidget() != nullptr) {
        waitingTimer_.start();
        return;
    }
    // waiting_ is emptied before the actions run, so an action that calls WhenIdle queues anew
    // instead of changing this vector.
    std::vector<std::function<void()>> actions = std::exchange(waiting_, {});
    for (const std::function<void()>& action : actions) {
        action();
    }
}

}  // namespace tandel
