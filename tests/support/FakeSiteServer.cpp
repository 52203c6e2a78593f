/*
 * Serves the fake site on the local host with the test certificate. http_ accepts connections;
 * each connection's request head and body are read into an Incoming, recorded in site_.requests_,
 * and answered from site_'s responders or queued replies. Upgrade requests are handed unread to
 * webSockets_, which runs in non-secure mode over the already encrypted socket. Accepted web
 * sockets are recorded in site_.sockets_ and kept in webSocketList_ for later sending, closing or
 * raw writes. Replies can be delayed, parked until release, streamed in chunks to streams_,
 * flooded, trickled or faulted. Site state is read and written under site_.mutex_.
 */
#include "support/FakeSiteServer.h"

#include "support/TestCertificates.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace norvex::test {

namespace {

// A peer that sends more than 64 KiB without the blank line ending its head is aborted.
constexpr qsizetype kLongestHead = 64 * 1024;

// Codes not listed, such as 201 or 401, get the phrase "Status", as in "HTTP/1.1 201 Status".
const char* reasonPhrase(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 403:
            return "Forbidden";
        case 409:
            return "Conflict";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Without a length the head has no Content-Length, so the body runs until the connection closes.
// Every head sends Connection: close, so each connection serves one request.
QByteArray head(const FakeSite::Reply& reply, bool withLength)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    text += "Content-Type: " + QByteArray::fromStdString(reply.contentType) + "\r\n";
    if (withLength)
        text += "Content-Length: " + QByteArray::number(qsizetype(reply.body.size())) + "\r\n";
    else
        text += "Cache-Control: no-cache\r\n";
    for (const auto& [name, value] : reply.headers)
        text += QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text;
}

}  // namespace

FakeSiteServer::FakeSiteServer(FakeSite& site, QObject* parent)
    : QObject(parent), site_(site), http_(this), webSockets_("norvex fake site", QWebSocketServer::NonSecureMode, this)
{
    const TestCertificates& files = TestCertificates::get();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile cert(QString::fromStdString(files.certFile));
    QFile key(QString::fromStdString(files.keyFile));
    // If either file cannot be opened, the configuration keeps no local certificate. The key is
    // read as an elliptic-curve key in PEM.
    if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
        tls.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
        tls.setPrivateKey(QSslKey(&key, QSsl::Ec, QSsl::Pem));
    }
    http_.setSslConfiguration(tls);
    connect(&http_, &QTcpServer::pendingConnectionAvailable, this, [this] { acceptConnections(); });
    connect(&webSockets_, &QWebSocketServer::newConnection, this, [this] { acceptWebSocket(); });
}

std::uint16_t FakeSiteServer::listen(std::uint16_t port)
{
    // Returns 0 when listening fails. Port 0 asks for any free port, and serverPort reports the
    // one chosen.
    if (!http_.listen(QHostAddress::LocalHost, port)) return 0;
    return http_.serverPort();
}

void FakeSiteServer::acceptConnections()
{
    while (http_.hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(http_.nextPendingConnection());
        if (!socket) continue;
        // Shared with the readyRead handler so that a head or body arriving over several reads
        // builds up in the same Incoming.
        auto incoming = std::make_shared<Incoming>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, incoming] { readRequest(socket, *incoming); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may already be buffered before readyRead was connected; reading now keeps them
        // from waiting for further data.
        if (socket->bytesAvailable() > 0) readRequest(socket, *incoming);
    }
}

bool FakeSiteServer::readHead(QSslSocket* socket, Incoming& incoming)
{
    // Peek first: an upgrade request must reach the web-socket server unread.
    const QByteArray available = socket->peek(std::min<qint64>(socket->bytesAvailable(), kLongestHead + 4));
    const qsizetype headEnd = available.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // An incomplete head within the limit waits for more bytes; past the limit the connection
        // is aborted.
        if (available.size() > kLongestHead) socket->abort();
        return false;
    }
    FakeSite::Request& request = incoming.request;
    request.arrival = std::chrono::steady_clock::now();
    // Lines are split on '\n' and trimmed, which removes the '\r' of each CRLF.
    const QList<QByteArray> lines = available.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0).toStdString();
    request.target = requestLine.value(1).toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines with no colon, or that start with one, are skipped.
        if (colon <= 0) continue;
        request.headers.emplace_back(lines[i].left(colon).trimmed().toStdString(),
                                     lines[i].mid(colon + 1).trimmed().toStdString());
    }
    if (QByteArray::fromStdString(request.header("Upgrade")).toLower() == "websocket") {
        // This server stops reading the socket and no longer deletes it on disconnect, so the
        // web-socket server can take it over. The upgrade request is still recorded in requests_.
        disconnect(socket, &QSslSocket::readyRead, this, nullptr);
        disconnect(socket, &QSslSocket::disconnected, socket, nullptr);
        {
            std::lock_guard<std::mutex> guard(site_.mutex_);
            site_.requests_.push_back(request);
        }
        if (!refuseUpgrade(socket, request)) {
            // Remembered so that acceptWebSocket can pair the new web socket with the connection
            // beneath it.
            upgrading_.push_back(socket);
            webSockets_.handleConnection(socket);
        }
        // False in every upgrade case, so readRequest stops here.
        return false;
    }
    // Consumes the head and its blank line, leaving only the body in the socket.
    socket->read(headEnd + 4);
    incoming.headRead = true;
    // A missing or non-numeric Content-Length gives 0, so such a request is answered at once with
    // an empty body.
    incoming.bodyLength = QByteArray::fromStdString(request.header("Content-Length")).toLongLong();
    // A negative length is clamped to 0 before reserving.
    request.body.reserve(static_cast<size_t>(std::max<qsizetype>(incoming.bodyLength, 0)));
    return true;
}

void FakeSiteServer::readRequest(QSslSocket* socket, Incoming& incoming)
{
    if (!incoming.headRead && !readHead(socket, incoming)) return;
    // The body is taken as it arrives, and answered only once it is whole.
    FakeSite::Request& request = incoming.request;
    // With bodyLength 1000, 600 bytes already read and 700 available, 400 are read and 300 stay
    // unread.
    const qsizetype missing = incoming.bodyLength - qsizetype(request.body.size());
    // Only what has arrived: a read of the whole missing length would allocate all of it each time.
    const qint64 ready = std::min<qint64>(missing, socket->bytesAvailable());
    if (ready > 0) request.body += socket->read(ready).toStdString();
    if (qsizetype(request.body.size()) < incoming.bodyLength) return;
    // Once the body is whole, further bytes on this connection are ignored.
    disconnect(socket, &QSslSocket::readyRead, this, nullptr);
    {
        std::lock_guard<std::mutex> guard(site_.mutex_);
        site_.requests_.push_back(request);
    }
    answer(socket, request);
}

bool FakeSiteServer::refuseUpgrade(QSslSocket* socket, const FakeSite::Request& request)
{
    // The query is cut off, so a refusal registered for /x/audio also refuses /x/audio?play=1.
    const std::string path = request.target.substr(0, request.target.find('?'));
    int status = 0;
    {
        std::lock_guard<std::mutex> guard(site_.mutex_);
        const auto found = site_.refusedUpgrades_.find(path);
        if (found == site_.refusedUpgrades_.end()) return false;
        status = found->second;
    }
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // The refusal is a full text reply with its length; the socket deletes itself once
    // disconnected.
    socket->write(head(FakeSite::Reply::text(status, "Refused.\n"), true) + "Refused.\n");
    socket->disconnectFromHost();
    return true;
}

FakeSite::Reply FakeSiteServer::replyFor(const std::string& key)
{
    std::lock_guard<std::mutex> guard(site_.mutex_);
    auto found = site_.replies_.find(key);
    // Answers 404 when nothing is queued. The front is popped only while more than one reply
    // remains, so the last reply repeats: a queue of [503, 200] answers 503, 200, 200, and so on.
    if (found == site_.replies_.end() || found->second.empty()) return FakeSite::Reply::text(404, "Not found.\n");
    FakeSite::Reply reply = found->second.front();
    if (found->second.size() > 1) found->second.pop_front();
    return reply;
}

FakeSite::Reply FakeSiteServer::replyTo(const FakeSite::Request& request)
{
    // The same "METHOD target" form as the keys the site stores.
    const std::string key = request.method + " " + request.target;
    FakeSite::Responder responder;
    {
        std::lock_guard<std::mutex> guard(site_.mutex_);
        // The responder is copied under the lock and called only after the lock is released.
        if (auto found = site_.responders_.find(key); found != site_.responders_.end()) responder = found->second;
    }
    // Outside the lock: a responder may ask the site for anything.
    return responder ? responder(request) : replyFor(key);
}

void FakeSiteServer::answer(QSslSocket* socket, const FakeSite::Request& request)
{
    FakeSite::Reply reply = replyTo(request);
    // The reply is computed before the hold check. A held request is later sent this parked reply
    // unless release supplies another.
    if (const int heldId = site_.holdIfAsked(request)) {
        parked_[heldId] = Parked{socket, request.target, std::move(reply)};
        return;
    }
    if (reply.delay.count() > 0) {
        // Dropped with the socket when the client gives up first. A precise timer: a coarse one may
        // answer up to 5% early.
        QTimer::singleShot(reply.delay, Qt::PreciseTimer, socket,
                           [this, socket, target = request.target, reply] { send(socket, target, reply); });
        return;
    }
    send(socket, request.target, reply);
}

void FakeSiteServer::release(int id, std::optional<FakeSite::Reply> reply)
{
    auto found = parked_.find(id);
    if (found == parked_.end()) return;
    Parked parked = std::move(found->second);
    parked_.erase(found);
    // A client that gave up meanwhile has closed the connection.
    if (!parked.socket || parked.socket->state() != QAbstractSocket::ConnectedState) return;
    send(parked.socket, parked.target, reply ? *reply : parked.reply);
}

void FakeSiteServer::send(QSslSocket* socket, const std::string& target, const FakeSite::Reply& reply)
{
    switch (reply.fault) {
        // Nothing is written, and the connection stays open until the client gives up.
        case FakeSite::Fault::stall:
            return;
        case FakeSite::Fault::drop:
            socket->abort();
            return;
        case FakeSite::Fault::dropMidBody:
            // The head announces the full length but only half the body is sent: a 10-byte body is
            // sent as 5 bytes.
            socket->write(head(reply, true) + QByteArray::fromStdString(reply.body.substr(0, reply.body.size() / 2)));
            socket->flush();
            socket->disconnectFromHost();
            return;
        case FakeSite::Fault::trickle:
            // Sent with chunkGap between steps: first the whole head, then the body one byte at a
            // time.
            trickle(socket, head(reply, true) + QByteArray::fromStdString(reply.body), 0, reply.chunkGap);
            return;
        case FakeSite::Fault::none:
            break;
    }
    // Any fault other than none returns above, so streaming, flooding and the plain body apply
    // only to replies without a fault.
    if (reply.stream) {
        writeStream(socket, target, reply);
        return;
    }
    if (reply.floodBytes > 0) {
        startFlood(socket, target, reply.floodBytes);
        return;
    }
    // A plain reply is written whole, then the connection is closed.
    socket->write(head(reply, true) + QByteArray::fromStdString(reply.body));
    socket->disconnectFromHost();
}

void FakeSiteServer::writeStream(QSslSocket* socket, const std::string& target, const FakeSite::Reply& reply)
{
    socket->write(head(reply, false));
    socket->flush();
    // A stream whose status is not 200 sends its body and closes; it is never registered in
    // streams_.
    if (reply.status != 200) {
        socket->write(QByteArray::fromStdString(reply.body));
        socket->disconnectFromHost();
        return;
    }
    // Registered so that push, endStreams and openStreamCount can reach it by target.
    streams_.push_back(Stream{socket, target});
    if (reply.keepAliveEvery.count() > 0) {
        // Parented to the socket, so the keep-alive stops when the socket is deleted.
        auto* keepAlive = new QTimer(socket);
        connect(keepAlive, &QTimer::timeout, socket, [socket] {
            if (socket->state() == QAbstractSocket::ConnectedState) socket->write(": keep-alive\n\n");
        });
        keepAlive->start(static_cast<int>(reply.keepAliveEvery.count()));
    }
    writeChunks(socket, reply.chunks, 0, reply.keepOpen, target, reply.chunkGap);
}

void FakeSiteServer::startFlood(QSslSocket* socket, const std::string& target, std::size_t byteCount)
{
    FakeSite::Reply reply;
    // Each chunk is its size in hex, CRLF, the data and CRLF. A 65536-byte chunk is "10000\r\n",
    // then 65536 spaces, then "\r\n".
    reply.headers = {{"Transfer-Encoding", "chunked"}};
    socket->write(head(reply, false));
    auto left = std::make_shared<std::size_t>(byteCount);
    // Lets end count once, even when both the final write and the disconnect call it.
    auto over = std::make_shared<bool>(false);
    auto end = [this, target, over] {
        if (*over) return;
        *over = true;
        std::lock_guard<std::mutex> guard(site_.mutex_);
        ++site_.floods_[target].over;
    };
    // Only a little ahead of what the client has taken, so that what was written is what it read.
    auto writeMore = [this, socket, target, left, end] {
        constexpr qint64 kAheadBytes = 256 * 1024;
        constexpr std::size_t kChunkBytes = 64 * 1024;
        static const QByteArray blanks(kChunkBytes, ' ');
        // Writes only while less than 256 KiB waits in the plain and encrypted buffers together.
        // encryptedBytesWritten runs writeMore again as the client drains them.
        while (*left > 0 && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() + socket->encryptedBytesToWrite() < kAheadBytes) {
            // 150 KiB is sent as chunks of 64, 64 and 22 KiB.
            const std::size_t count = std::min(*left, kChunkBytes);
            socket->write(QByteArray::number(qulonglong(count), 16) + "\r\n" + blanks.left(qsizetype(count)) + "\r\n");
            *left -= count;
            std::lock_guard<std::mutex> guard(site_.mutex_);
            // Counts data bytes only, not the chunk framing.
            site_.floods_[target].bytes += count;
        }
        if (*left == 0 && socket->state() == QAbstractSocket::ConnectedState) {
            // The zero-length chunk ends the chunked body.
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
            end();
        }
    };
    connect(socket, &QSslSocket::encryptedBytesWritten, socket, writeMore);
    // A disconnect before the last chunk also counts the flood as over.
    connect(socket, &QSslSocket::disconnected, this, end);
    writeMore();
}

void FakeSiteServer::writeChunks(QPointer<QSslSocket> socket, std::vector<std::string> chunks, size_t next,
                                 bool keepOpen, std::string target, std::chrono::milliseconds gap)
{
    // socket is a guarded pointer, so this also stops once the socket has been deleted.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    if (next >= chunks.size()) {
        // After the last chunk, unless keepOpen is set, every stream with this target is closed,
        // not only this one.
        if (!keepOpen) endStreams(target);
        return;
    }
    socket->write(QByteArray::fromStdString(chunks[next]));
    socket->flush();
    // One chunk per turn of the loop at least, so they leave in separate TLS records.
    QTimer::singleShot(std::max(gap, std::chrono::milliseconds(1)), this,
                       [this, socket, chunks = std::move(chunks), next, keepOpen, target, gap]() mutable {
                           writeChunks(socket, std::move(chunks), next + 1, keepOpen, std::move(target), gap);
                       });
}

void FakeSiteServer::trickle(QPointer<QSslSocket> socket, QByteArray answer, qsizetype next,
                             std::chrono::milliseconds gap)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    if (next >= answer.size()) {
        socket->disconnectFromHost();
        return;
    }
    // The head at once, the body byte by byte.
    const qsizetype headEnd = answer.indexOf("\r\n\r\n") + 4;
    const qsizetype count = next == 0 ? headEnd : 1;
    socket->write(answer.mid(next, count));
    socket->flush();
    // Parented to the socket, so the remaining bytes are dropped if the socket goes away.
    QTimer::singleShot(gap, socket, [this, socket, answer = std::move(answer), next = next + count, gap]() mutable {
        trickle(socket, std::move(answer), next, gap);
    });
}

void FakeSiteServer::push(const std::string& target, const std::string& bytes)
{
    // Writes to every connected stream whose target matches exactly, query included.
    for (const Stream& stream : streams_)
        if (stream.socket && stream.target == target && stream.socket->state() == QAbstractSocket::ConnectedState)
            stream.socket->write(QByteArray::fromStdString(bytes));
}

void FakeSiteServer::endStreams(const std::string& target)
{
    for (Stream& stream : streams_) {
        if (stream.socket && stream.target == target) stream.socket->disconnectFromHost();
    }
    // Also drops entries whose socket no longer exists.
    std::erase_if(streams_, [&](const Stream& s) { return !s.socket || s.target == target; });
}

int FakeSiteServer::openStreamCount(const std::string& target) const
{
    return static_cast<int>(std::count_if(streams_.begin(), streams_.end(), [&](const Stream& s) {
        return s.socket && s.target == target && s.socket->state() == QAbstractSocket::ConnectedState;
    }));
}

void FakeSiteServer::acceptWebSocket()
{
    while (webSockets_.hasPendingConnections()) {
        QWebSocket* socket = webSockets_.nextPendingConnection();
        // Reparented to the server, so it lives as long as the server or until its disconnect
        // deletes it.
        socket->setParent(this);
        const QUrl url = socket->requestUrl();
        std::string target = url.path().toStdString();
        const std::string path = target;
        // target keeps the query for the record, while path, without it, is the key for every
        // per-path setting below.
        if (url.hasQuery()) target += "?" + url.query(QUrl::FullyEncoded).toStdString();
        size_t record = 0;
        // The connection it was upgraded from: the one whose peer is the same.
        QPointer<QSslSocket> beneath;
        // Paired by the peer's port; if more than one candidate matches, the last one wins.
        for (const QPointer<QSslSocket>& candidate : upgrading_)
            if (candidate && candidate->peerPort() == socket->peerPort()) beneath = candidate;
        // Removes the paired candidate and any that were deleted.
        std::erase_if(upgrading_, [&](const QPointer<QSslSocket>& s) { return !s || s == beneath; });
        std::string greeting;
        std::chrono::milliseconds greetingDelay{0};
        bool countOnly = false;
        FakeSite::TextListener heard;
        {
            std::lock_guard<std::mutex> guard(site_.mutex_);
            // record is this socket's index in sockets_, which the callbacks below use to update
            // its entry.
            record = site_.sockets_.size();
            site_.sockets_.push_back(FakeSite::Socket{target, {}, true, 0, 0, 0, std::nullopt});
            if (auto found = site_.greetings_.find(path); found != site_.greetings_.end()) greeting = found->second;
            if (auto found = site_.greetingDelays_.find(path); found != site_.greetingDelays_.end())
                greetingDelay = found->second;
            countOnly = site_.countOnly_.count(path) > 0;
            if (auto found = site_.textListeners_.find(path); found != site_.textListeners_.end())
                heard = found->second;
        }
        webSocketList_.push_back(WebSocketEntry{socket, path, record, beneath});
        auto keep = [this, record, countOnly](bool binary, QByteArray data) {
            std::lock_guard<std::mutex> guard(site_.mutex_);
            FakeSite::Socket& kept = site_.sockets_[record];
            // The first binary frame is stamped even when frames are only counted.
            if (binary && !kept.firstBinary) kept.firstBinary = std::chrono::steady_clock::now();
            // In count-only mode the frames are counted and their sizes summed, but their contents
            // are not stored.
            if (countOnly) {
                ++kept.countedFrames;
                kept.countedBytes += static_cast<size_t>(data.size());
                return;
            }
            kept.frames.push_back(FakeSite::Frame{binary, data.toStdString(), std::chrono::steady_clock::now()});
        };
        connect(socket, &QWebSocket::binaryMessageReceived, this, [keep](const QByteArray& data) { keep(true, data); });
        connect(socket, &QWebSocket::textMessageReceived, this, [keep, heard](const QString& text) {
            keep(false, text.toUtf8());
            // Called after keep has recorded the frame and released the lock.
            if (heard) heard(text.toStdString());
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket, record] {
            {
                std::lock_guard<std::mutex> guard(site_.mutex_);
                site_.sockets_[record].open = false;
                // The close code is stored with the record before the socket is deleted.
                site_.sockets_[record].closeCode = socket->closeCode();
            }
            socket->deleteLater();
        });
        if (greeting.empty()) continue;
        if (greetingDelay.count() > 0) {
            // Parented to the socket, so a greeting still pending is dropped if the socket goes
            // away first.
            QTimer::singleShot(greetingDelay, Qt::PreciseTimer, socket,
                               [socket, greeting] { socket->sendTextMessage(QString::fromStdString(greeting)); });
        } else {
            socket->sendTextMessage(QString::fromStdString(greeting));
        }
    }
}

void FakeSiteServer::sendText(const std::string& path, const std::string& text, std::optional<size_t> frameBytes)
{
    for (const WebSocketEntry& entry : webSocketList_) {
        if (!entry.socket || entry.path != path) continue;
        // Restored after sending, so frameBytes shapes only this message. A value of 0 is raised
        // to 1.
        const quint64 usualFrameBytes = entry.socket->outgoingFrameSize();
        if (frameBytes) entry.socket->setOutgoingFrameSize(std::max<quint64>(*frameBytes, 1));
        entry.socket->sendTextMessage(QString::fromStdString(text));
        entry.socket->setOutgoingFrameSize(usualFrameBytes);
    }
}

void FakeSiteServer::sendRawBytes(const std::string& path, const std::string& bytes)
{
    for (const WebSocketEntry& entry : webSocketList_)
        if (entry.socket && entry.beneath && entry.path == path) entry.beneath->write(QByteArray::fromStdString(bytes));
}

void FakeSiteServer::dropSockets(const std::string& path)
{
    for (const WebSocketEntry& entry : webSocketList_)
        if (entry.socket && entry.path == path) entry.socket->abort();
}

void FakeSiteServer::closeSockets(const std::string& path, int code, const std::string& reason)
{
    for (const WebSocketEntry& entry : webSocketList_)
        if (entry.socket && entry.path == path)
            entry.socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), QString::fromStdString(reason));
}

}  // namespace norvex::test
