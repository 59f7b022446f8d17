/*
 * Asks Fcitx 5 to reload its classic UI on one worker thread at a time and queues requests that
 * arrive while it runs. Start adds the callback to waiting_ and starts a worker only when none is
 * running; run takes waiting_ in batches, makes one reload per batch and posts that batch's
 * callbacks back to this object's thread. running_ and waiting_ are shared between the threads
 * under mutex_.
 */
#include "FcitxReload.h"

namespace tandel {

FcitxReload::FcitxReload(QObject* parent) : QObject(parent) {}

FcitxReload::~FcitxReload() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool FcitxReload::Busy() const {
    const std::lock_guard lock(mutex_);
    return running_;
}

void FcitxReload::Start(Answer then) {
    const std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(then));
    if (running_) {
        return;
    }
    if (worker_.joinable()) {
        worker_.join();  // finished: it cleared running_ as its last step
    }
    running_ = true;
    worker_ = std::thread(&FcitxReload::run, this);
}

void FcitxReload::run() {
    for (;;) {
        std::vector<Answer> answers;
        {
            const std::lock_guard lock(mutex_);
            // running_ is cleared under the same lock Start checks, so a later request sees no
            // worker and starts one, while an earlier one is taken in the next batch.
            if (waiting_.empty()) {
                running_ = false;
                return;
            }
            // Every callback in one batch receives the same single reload's result.
            answers.swap(waiting_);
        }
        std::string problem;
        const fcitx::ReloadResult result = fcitx::reloadAddonConfig("classicui", &problem);
        const QString text = QString::fromStdString(problem);
        // The queued call runs the callbacks on this object's thread, with the batch moved into
        // the closure.
        QMetaObject::invokeMethod(
            this,
            [answers = std::move(answers), result, text] {
                for (const Answer& answer : answers) {
                    answer(result, text);
                }
            },
            Qt::QueuedConnection);
    }
}

}  // namespace tandel
