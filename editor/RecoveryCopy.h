// Keeps a recovery copy of the skin being edited, so that a crash, a kill or the end of the
// session loses no work: once editing has paused for kPauseMs, and at least every
// kLongestWaitMs while changes go on, the skin as Save would write it goes to the recovery
// folder. The window's thread only takes the state (a history snapshot sharing its picture
// bytes); a worker thread lays it out, compresses and writes it durably.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "RecoveryFolder.h"
#include "SkinFile.h"
#include "SkinSnapshot.h"

namespace tandel {

// What a recovery copy is made of.
struct RecoverySource {
    SkinSnapshot state;
    SkinFileHeader header;  // with the information texts as typed, unchecked
    QString skinPath;       // empty for a new skin
};

class RecoveryCopy : public QObject {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 2000;
    static constexpr int kLongestWaitMs = 30000;

    using Source = std::function<RecoverySource()>;

    // Without a folder (no home folder) the editor keeps no copies.
    RecoveryCopy(std::optional<RecoveryFolder> folder, Source source, QObject* parent = nullptr);
    // Lets the worker finish what it was given.
    ~RecoveryCopy() override;

    // The skin changed: a copy follows once editing pauses.
    void SkinChanged();
    // After a successful save, a confirmed New or Open, and a normal exit: no copy.
    void Discard();
    // Takes the state now and hands it to the worker: the window thread's whole share of a copy.
    void Write();
    // Waits until the worker has done all it was given.
    void Finish();

    bool Pending() const { return pause_.isActive(); }
    const std::optional<RecoveryFolder>& Folder() const { return folder_; }

private:
    struct Job {
        std::optional<RecoverySource> source;  // nothing: remove the copy
    };
    void post(Job job);
    void work();
    void writeCopy(SkinDocument& scratch, const RecoverySource& source);

    std::optional<RecoveryFolder> folder_;
    Source source_;
    int processId_;
    QTimer pause_;
    QTimer longest_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> job_;  // the latest one wins: an older state is never worth writing
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tandel
