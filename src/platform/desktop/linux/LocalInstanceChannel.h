#pragma once

#include "platform/desktop/InstanceMessage.h"

#include <QObject>
#include <QString>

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

    explicit LocalInstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~LocalInstanceChannel() override;

    // Listens, owner-only; a socket file that nobody answers on is left from a crash and replaced.
    Listen listen();

    // Each message a later launch hands over.
    std::function<void(const InstanceMessage&)> onMessage;

private:
    void accept();
    void read(QLocalSocket* socket);

    QString path_;
    QLocalServer* server_ = nullptr;
};

}  // namespace norvex
