#include "platform/net/qt/QtWebSocket.h"

#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace norvex {

namespace {

// The site's messages are a few kilobytes at most. Without a bound Qt takes in up to 2 GiB before
// handing a message over, and a site could grow the recorder by as much.
constexpr quint64 kLargestIncomingBytes = 4 * 1024 * 1024;

// Qt closes the socket itself when it finds fault with what the peer sent: a frame or message over
// the bound (which may show as the broken frames that follow it), or text that is not UTF-8. A peer
// that finds fault with ours closes alike. Either way the connection broke; no one chose to end it.
bool isFaultInFrames(int code)
{
    return code == QWebSocketProtocol::CloseCodeProtocolError || code == QWebSocketProtocol::CloseCodeWrongDatatype ||
           code == QWebSocketProtocol::CloseCodeTooMuchData;
}

}  // namespace

QtWebSocket::QtWebSocket(WebSocketCallbacks callbacks) : callbacks_(std::move(callbacks)), socket_(new QWebSocket())
{
    socket_->setMaxAllowedIncomingFrameSize(kLargestIncomingBytes);
    socket_->setMaxAllowedIncomingMessageSize(kLargestIncomingBytes);
    QObject::connect(socket_, &QWebSocket::connected, socket_, [this] {
        if (callbacks_.onOpen) callbacks_.onOpen();
    });
    QObject::connect(socket_, &QWebSocket::textMessageReceived, socket_, [this](const QString& text) {
        if (!closed_ && callbacks_.onText) callbacks_.onText(text.toStdString());
    });
    QObject::connect(socket_, &QWebSocket::binaryMessageReceived, socket_, [this](const QByteArray& bytes) {
        if (!closed_ && callbacks_.onBinary) callbacks_.onBinary(bytes.toStdString());
    });
    QObject::connect(socket_, &QWebSocket::bytesWritten, socket_, [this](qint64) { completeWritten(); });
    QObject::connect(socket_, &QWebSocket::disconnected, socket_, [this] { reportClosed(); });
    QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket_,
                     [this](QAbstractSocket::SocketError) {
                         // A failed handshake reports only the error; a broken connection reports both, once here.
                         if (socket_->state() == QAbstractSocket::UnconnectedState) reportClosed();
                     });
}

QtWebSocket::~QtWebSocket()
{
    QObject::disconnect(socket_, nullptr, nullptr, nullptr);
    if (tls_) QObject::disconnect(tls_, nullptr, nullptr, nullptr);
    socket_->abort();
    delete socket_;
    // Every send is answered, even when the socket goes first.
    failPending();
    failUnsendable();
}

void QtWebSocket::open(const std::string& url)
{
    socket_->open(QUrl(QString::fromStdString(url)));
}

QSslSocket* QtWebSocket::tlsSocket()
{
    // QWebSocket keeps its TLS socket to itself; its encrypted backlog is what shows a slow peer.
    if (!tls_) {
        tls_ = socket_->findChild<QSslSocket*>();
        if (tls_) {
            QObject::connect(tls_, &QSslSocket::encryptedBytesWritten, socket_, [this](qint64 written) {
                encryptedWritten_ += written;
                completeWritten();
            });
        }
    }
    return tls_;
}

template <typename Send>
void QtWebSocket::queueSend(Send send, std::function<void(bool)> done)
{
    if (closed_ || socket_->state() != QAbstractSocket::ConnectedState) {
        unsendable_.push_back(std::move(done));
        QTimer::singleShot(0, socket_, [this] { failUnsendable(); });
        return;
    }
    tlsSocket();
    const qint64 before = socket_->bytesToWrite();
    send();
    plainQueued_ += socket_->bytesToWrite() - before;
    pending_.push_back(PendingSend{plainQueued_, -1, std::move(done)});
    // Qt may have written everything already; look once the call has returned.
    QTimer::singleShot(0, socket_, [this] { completeWritten(); });
}

void QtWebSocket::sendText(std::string text, std::function<void(bool)> done)
{
    queueSend([&] { socket_->sendTextMessage(QString::fromStdString(text)); }, std::move(done));
}

void QtWebSocket::sendBinary(std::string bytes, std::function<void(bool)> done)
{
    queueSend([&] { socket_->sendBinaryMessage(QByteArray::fromStdString(bytes)); }, std::move(done));
}

void QtWebSocket::completeWritten()
{
    if (closed_) return;
    const std::int64_t plainWritten = plainQueued_ - socket_->bytesToWrite();
    const std::int64_t encryptedBacklog = tls_ ? tls_->encryptedBytesToWrite() : 0;
    for (PendingSend& send : pending_) {
        if (send.encryptedMark >= 0) continue;
        if (send.plainMark > plainWritten) break;
        send.encryptedMark = encryptedWritten_ + encryptedBacklog;
    }
    while (!pending_.empty() && pending_.front().encryptedMark >= 0 &&
           pending_.front().encryptedMark <= encryptedWritten_) {
        auto done = std::move(pending_.front().done);
        pending_.pop_front();
        done(true);
        if (closed_) return;
    }
}

void QtWebSocket::failUnsendable()
{
    std::deque<std::function<void(bool)>> failed;
    failed.swap(unsendable_);
    for (auto& done : failed) done(false);
}

void QtWebSocket::failPending()
{
    std::deque<PendingSend> failed;
    failed.swap(pending_);
    for (PendingSend& send : failed) send.done(false);
}

void QtWebSocket::close(int code, const std::string& reason)
{
    if (closed_) return;
    socket_->close(static_cast<QWebSocketProtocol::CloseCode>(code), QString::fromStdString(reason));
}

void QtWebSocket::reportClosed()
{
    if (closed_) return;
    completeWritten();
    closed_ = true;
    WebSocketClosed closed;
    closed.code = socket_->closeCode();
    closed.reason = socket_->closeReason().toStdString();
    const bool transportFailed = socket_->error() != QAbstractSocket::UnknownSocketError;
    if (transportFailed) closed.errorDescription = socket_->errorString().toStdString();
    // Qt reports a normal closure also when the connection broke without any close from the peer:
    // a transport failure with nothing else from the peer is no close of its.
    if (transportFailed && closed.code == QWebSocketProtocol::CloseCodeNormal && closed.reason.empty()) closed.code = 0;
    if (isFaultInFrames(closed.code)) {
        closed.errorDescription = "the connection broke (" + closed.reason + ")";
        closed.code = 0;
        closed.reason.clear();
    }
    if (closed.errorDescription.empty()) closed.errorDescription = "the connection ended";
    failPending();
    if (callbacks_.onClosed) callbacks_.onClosed(closed);
}

}  // namespace norvex
