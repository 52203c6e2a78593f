#include "platform/desktop/linux/LocalInstanceChannel.h"

#include "util/Log.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace norvex {

namespace {

constexpr int kStaleProbeMs = 500;
constexpr int kMaxLineWithBreak = static_cast<int>(InstanceMessage::kMaxLineBytes) + 1;

bool someoneAnswers(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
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
    if (line.size() > InstanceMessage::kMaxLineBytes || line.find('\n') != std::string::npos) return HandOff::tooLong;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) return HandOff::noInstance;
    socket.write(QByteArray::fromStdString(line + "\n"));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) return HandOff::noInstance;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return HandOff::delivered;
}

LocalInstanceChannel::LocalInstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath))
{
}

LocalInstanceChannel::~LocalInstanceChannel()
{
    if (server_) server_->close();
}

LocalInstanceChannel::Listen LocalInstanceChannel::listen()
{
    if (!path_.startsWith('/')) return Listen::failed;
    // Qt puts an owner-only socket in place by renaming it over the path, so an instance already
    // listening there must be asked first.
    if (QFileInfo(path_).exists() || QFileInfo(path_).isSymLink()) {
        if (someoneAnswers(path_)) return Listen::otherInstance;
        log("link channel: replacing a socket left from an earlier run");
        QLocalServer::removeServer(path_);
    }
    if (!server_) {
        server_ = new QLocalServer(this);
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
        socket->setReadBufferSize(kMaxLineWithBreak);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0) read(socket);
    }
}

// One line per connection; a longer one is dropped whole.
void LocalInstanceChannel::read(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() < kMaxLineWithBreak) return;
        log("link channel: dropped a line over 8 KiB");
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        return;
    }
    // readLine(n) keeps one byte of n for a terminating zero.
    const QByteArray line = socket->readLine(kMaxLineWithBreak + 1);
    disconnect(socket, nullptr, this, nullptr);
    socket->disconnectFromServer();
    if (!line.endsWith('\n')) {
        log("link channel: dropped a line over 8 KiB");
        return;
    }
    const std::optional<InstanceMessage> message = InstanceMessage::read(line.chopped(1).toStdString());
    if (!message) {
        log("link channel: ignored a message it does not know");
        return;
    }
    if (onMessage) onMessage(*message);
}

}  // namespace norvex
