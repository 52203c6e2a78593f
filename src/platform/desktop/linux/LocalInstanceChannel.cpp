/*
 * Lets a second launch hand one line of text to the running instance over a local socket. handOff
 * is the sending side and blocks with timeouts. listen() claims the socket path after probing
 * whether a live instance answers there, and accept() and read() take at most one newline-ended
 * line per connection, parse it and pass it to onMessage. waiting_ holds connections that have not
 * yet sent their line, bounded in count and in time, and they leave it only through stopWaiting().
 */
#include "platform/desktop/linux/LocalInstanceChannel.h"

#include "util/Log.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace norvex {

namespace {

constexpr int kStaleProbeMs = 500;
// One line at its largest plus its newline; this is also each connection's read buffer size.
constexpr int kMaxLineWithBreak = static_cast<int>(InstanceMessage::kMaxLineBytes) + 1;

bool someoneAnswers(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    // Only a completed connection counts as an answer; a socket file left by an earlier run gets
    // none within this wait.
    const bool answered = probe.waitForConnected(kStaleProbeMs);
    probe.abort();
    return answered;
}

}  // namespace

QString LocalInstanceChannel::defaultSocketPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/norvex-audio.socket";
}

LocalInstanceChannel::HandOff LocalInstanceChannel::handOff(const QString& socketPath, const InstanceMessage& message,
                                                            int timeoutMs)
{
    const std::string line = message.line();
    // Refused before connecting, because the receiver takes one line per connection and a line
    // over the limit or with its own break could not arrive whole.
    if (line.size() > InstanceMessage::kMaxLineBytes || line.find('\n') != std::string::npos) return HandOff::tooLong;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) return HandOff::noInstance;
    socket.write(QByteArray::fromStdString(line + "\n"));
    // Blocks until every byte is written, each wait limited by timeoutMs.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) return HandOff::noInstance;
    }
    socket.disconnectFromServer();
    // "delivered" means written out; whether the receiver could parse the line is not reported
    // back.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return HandOff::delivered;
}

LocalInstanceChannel::LocalInstanceChannel(QString socketPath, QObject* parent, int silentLimitMs)
    : QObject(parent), path_(std::move(socketPath)), silentLimitMs_(silentLimitMs)
{
}

LocalInstanceChannel::~LocalInstanceChannel()
{
    if (server_) server_->close();
}

LocalInstanceChannel::Listen LocalInstanceChannel::listen()
{
    // A relative path is refused.
    if (!path_.startsWith('/')) return Listen::failed;
    // Qt puts an owner-only socket in place by renaming it over the path, so an instance already
    // listening there must be asked first.
    if (QFileInfo(path_).exists() || QFileInfo(path_).isSymLink()) {
        if (someoneAnswers(path_)) return Listen::otherInstance;
        log("link channel: replacing a socket left from an earlier run");
        // Removes the socket file nobody answers on, so listen() can bind the path.
        QLocalServer::removeServer(path_);
    }
    if (!server_) {
        server_ = new QLocalServer(this);
        // Only the same user may connect.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &LocalInstanceChannel::accept);
    }
    if (server_->listen(path_)) return Listen::listening;
    log("link channel: cannot listen: " + server_->errorString().toStdString());
    return Listen::failed;
}

void LocalInstanceChannel::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Each waiting connection holds a descriptor: a program that connects and says nothing
        // must not be able to use them all up.
        std::erase_if(waiting_, [](const QPointer<QLocalSocket>& held) { return held.isNull(); });
        // At the limit, the oldest silent connection makes room for the new one.
        if (waiting_.size() >= kMostWaiting) {
            QLocalSocket* oldest = waiting_.front();
            stopWaiting(oldest);
            oldest->abort();
        }
        waiting_.push_back(socket);
        // The buffer holds one full line at most, so a client cannot pile up more data than that.
        socket->setReadBufferSize(kMaxLineWithBreak);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // With the socket as context, the timer is cancelled if the socket goes first; the find
        // skips sockets that already left waiting_.
        QTimer::singleShot(silentLimitMs_, socket, [this, socket] {
            if (std::find(waiting_.begin(), waiting_.end(), socket) == waiting_.end()) return;
            stopWaiting(socket);
            socket->abort();
        });
        // Data may have arrived before readyRead was connected.
        if (socket->bytesAvailable() > 0) read(socket);
    }
}

void LocalInstanceChannel::stopWaiting(QLocalSocket* socket)
{
    disconnect(socket, nullptr, this, nullptr);
    std::erase(waiting_, QPointer<QLocalSocket>(socket));
    // Nothing else refers to it now; deleting it twice over is harmless.
    socket->deleteLater();
}

// One line per connection; a longer one is dropped whole.
void LocalInstanceChannel::read(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        // Without a line break, waits for more unless the buffer already holds a full line's
        // worth, which can only be an over-long line.
        if (socket->bytesAvailable() < kMaxLineWithBreak) return;
        log("link channel: dropped a line over 8 KiB");
        stopWaiting(socket);
        socket->abort();
        return;
    }
    // readLine(n) keeps one byte of n for a terminating zero.
    const QByteArray line = socket->readLine(kMaxLineWithBreak + 1);
    // One line per connection: the socket is released whatever the line holds.
    stopWaiting(socket);
    socket->disconnectFromServer();
    // readLine stopped at the limit without reaching a newline, so the line was longer than
    // allowed.
    if (!line.endsWith('\n')) {
        log("link channel: dropped a line over 8 KiB");
        return;
    }
    // chopped(1) strips the newline before parsing.
    const std::optional<InstanceMessage> message = InstanceMessage::read(line.chopped(1).toStdString());
    if (!message) {
        log("link channel: ignored a message it does not know");
        return;
    }
    if (onMessage) onMessage(*message);
}

}  // namespace norvex
