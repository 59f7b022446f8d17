#include "RecoveryCopy.h"

#include <chrono>

#include "Processes.h"
#include "SkinDocument.h"

namespace tandel {

RecoveryCopy::RecoveryCopy(std::optional<RecoveryFolder> folder, Source source, QObject* parent)
    : QObject(parent),
      folder_(std::move(folder)),
      source_(std::move(source)),
      processId_(platform::CurrentProcessId()) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    longest_.setSingleShot(true);
    longest_.setInterval(kLongestWaitMs);
    connect(&pause_, &QTimer::timeout, this, &RecoveryCopy::Write);
    connect(&longest_, &QTimer::timeout, this, &RecoveryCopy::Write);
    if (folder_) {
        worker_ = std::thread([this] { work(); });
    }
}

RecoveryCopy::~RecoveryCopy() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
}

void RecoveryCopy::SkinChanged() {
    pause_.start();
    if (!longest_.isActive()) {
        longest_.start();
    }
}

void RecoveryCopy::Discard() {
    pause_.stop();
    longest_.stop();
    post(Job{});
}

void RecoveryCopy::Write() {
    pause_.stop();
    longest_.stop();
    if (folder_) {
        post(Job{source_()});
    }
}

void RecoveryCopy::Finish() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !job_ && !busy_; });
}

void RecoveryCopy::post(Job job) {
    if (!worker_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
    }
    wake_.notify_all();
}

void RecoveryCopy::work() {
    platform::LowerThreadPriority();
    // The worker's own document: the layout step of a copy never touches the window's.
    SkinDocument scratch;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return job_ || stopping_; });
        if (!job_) {
            return;
        }
        Job job = std::move(*job_);
        job_.reset();
        busy_ = true;
        lock.unlock();
        if (job.source) {
            writeCopy(scratch, *job.source);
        } else {
            folder_->Remove(processId_);
        }
        job = {};  // the pictures it shares go before the window is told
        lock.lock();
        busy_ = false;
        wake_.notify_all();
    }
}

void RecoveryCopy::writeCopy(SkinDocument& scratch, const RecoverySource& source) {
    if (!folder_->Prepare()) {
        return;
    }
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The record first: a record whose copy is missing or older names the same skin, since
    // the skin's path changes only where the copy is removed.
    if (!writeRecoveryRecord(folder_->RecordPath(processId_),
                             {source.skinPath.toStdString(), processId_, now})) {
        return;
    }
    scratch.restoreSnapshot(source.state);
    scratch.header = source.header;
    // Nothing to tell: the author saves the skin itself, and a copy that failed is written
    // again after the next change.
    scratch.saveToFile(folder_->CopyPath(processId_));
}

}  // namespace tandel
