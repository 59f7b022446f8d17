// A running Fcitx 5 asked to reload its classic UI on a thread of its own, so that a bus that
// answers late, or never, holds up neither a save nor the window; the answer comes back on the
// window's thread.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <mutex>
#include <thread>

#include "FcitxController.h"

namespace tandel {

class FcitxReload : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(fcitx::ReloadResult result, const QString& problem)>;

    explicit FcitxReload(QObject* parent = nullptr);
    // Waits for a reload under way, which ends within its time limit.
    ~FcitxReload() override;

    // Asks for a reload; then gets its answer on this object's thread. A request made while one
    // is under way runs after it.
    void Start(Answer then);
    bool Busy() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::thread worker_;
    bool running_ = false;
    std::vector<Answer> waiting_;
};

}  // namespace tandel
