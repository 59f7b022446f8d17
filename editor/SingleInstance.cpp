/*
 * Implements the one-editor-per-user check with a QLockFile and a QLocalServer whose paths share
 * one folder and name. Claim either takes the lock and listens, or, when another process holds the
 * lock, connects and sends "WAKE" followed by the paths, one per line. On the holder's side
 * readWakeUp parses these messages and emits WakeUp.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace tandel {
namespace {

constexpr char kWakeUp[] = "WAKE";

QString runtimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent),
      lockPath_((folder.isEmpty() ? runtimeFolder() : folder) + QLatin1Char('/') + name +
                QStringLiteral(".lock")),
      socketPath_((folder.isEmpty() ? runtimeFolder() : folder) + QLatin1Char('/') + name +
                  QStringLiteral(".socket")) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::readWakeUp);
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lock_) {
        lock_->unlock();
    }
}

bool SingleInstance::Claim(const QStringList& paths) {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    if (lock_->tryLock(0)) {
        // A socket left by an editor that crashed must not keep this one from listening.
        QLocalServer::removeServer(socketPath_);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(socketPath_);
        return true;
    }
    // Only LockFailedError means another process holds the lock. Any other error lets this process
    // run without the check, and the lock object is dropped so the destructor has nothing to
    // unlock.
    const bool heldByAnother = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    if (!heldByAnother) {
        return true;
    }
    // The running editor may still be starting: give it a moment to listen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(100)) {
            QByteArray message = kWakeUp;
            for (const QString& path : paths) {
                message += '\n' + path.toUtf8();
            }
            socket.write(message);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return false;
        }
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::readWakeUp() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The message is read only once the sender closes its side, so all lines have arrived. A
        // message whose first line is not "WAKE" is ignored, and empty lines are skipped.
        connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] {
            const QList<QByteArray> lines = socket->readAll().split('\n');
            if (lines.isEmpty() || lines.front() != kWakeUp) {
                return;
            }
            QStringList paths;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                if (!lines[i].isEmpty()) {
                    paths << QString::fromUtf8(lines[i]);
                }
            }
            Q_EMIT WakeUp(paths);
        });
    }
}

}  // namespace tandel
