#pragma once

#include "platform/desktop/InstanceMessage.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace norvex {

// Keeps the app to one instance per user: the running one listens on a socket file in the user's
// runtime folder (never the abstract namespace, which any local user can reach), and a second
// launch hands it one line and exits. Main thread.
class LocalInstanceChannel final : public QObject {
    Q_OBJECT
public:
    enum class HandOff {
        delivered,   // the running instance has the message
        noInstance,  // nobody listens: this launch is the instance
        tooLong,     // the message does not fit in one line
    };
    enum class Listen { listening, otherInstance, failed };

    // $XDG_RUNTIME_DIR (or Qt's private runtime folder) + "/norvex-audio.socket".
    static QString defaultSocketPath();

    // A second launch: connects and writes the message's line; waits at most `timeoutMs`.
    static HandOff handOff(const QString& socketPath, const InstanceMessage& message, int timeoutMs = 2000);

    // A connection that has not sent its line within `silentLimitMs` is closed; of the
    // connections still waiting for theirs, the oldest goes when a new one would make more than
    // kMostWaiting.
    static constexpr int kSilentLimitMs = 5000;
    static constexpr size_t kMostWaiting = 16;

    explicit LocalInstanceChannel(QString socketPath, QObject* parent = nullptr, int silentLimitMs = kSilentLimitMs);
    ~LocalInstanceChannel() override;

    // Listens, owner-only; a socket file that nobody answers on is left from a crash and replaced.
    Listen listen();

    // Each message a later launch hands over.
    std::function<void(const InstanceMessage&)> onMessage;

private:
    void accept();
    void read(QLocalSocket* socket);
    // The connection has sent its line, or is being dropped: it no longer waits.
    void stopWaiting(QLocalSocket* socket);

    QString path_;
    const int silentLimitMs_;
    QLocalServer* server_ = nullptr;
    std::deque<QPointer<QLocalSocket>> waiting_;  // oldest first
};

}  // namespace norvex
