#pragma once

#include "support/FakeSite.h"

#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QWebSocketServer>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QSslSocket;
class QTimer;
class QWebSocket;

namespace norvex::test {

// The fake site's server side, living on the fake site's thread. HTTP/1.1 with one request per
// connection; upgrade requests go to the web-socket server on the same port.
class FakeSiteServer final : public QObject {
public:
    FakeSiteServer(FakeSite& site, QObject* parent);

    std::uint16_t listen(std::uint16_t port);  // the port, 0 when it could not
    void push(const std::string& target, const std::string& bytes);
    void endStreams(const std::string& target);
    // In frames of `frameBytes` when given, else in Qt's usual frames.
    void sendText(const std::string& path, const std::string& text, std::optional<size_t> frameBytes = {});
    void closeSockets(const std::string& path, int code, const std::string& reason);
    void sendRawBytes(const std::string& path, const std::string& bytes);
    void dropSockets(const std::string& path);
    int openStreamCount(const std::string& target) const;
    // Answers a held request, with the reply it drew on arrival unless another is given.
    void release(int id, std::optional<FakeSite::Reply> reply);

private:
    struct Stream {
        QPointer<QSslSocket> socket;
        std::string target;
    };
    struct WebSocketEntry {
        QPointer<QWebSocket> socket;
        std::string path;
        size_t record;                 // index into the site's sockets
        QPointer<QSslSocket> beneath;  // the connection it speaks on
    };

    // A request whose body is still arriving.
    struct Incoming {
        bool headRead = false;
        FakeSite::Request request;
        qsizetype bodyLength = 0;
    };

    void acceptConnections();
    // False while the head is incomplete, and for an upgrade request, which is handed on.
    bool readHead(QSslSocket* socket, Incoming& incoming);
    void readRequest(QSslSocket* socket, Incoming& incoming);
    bool refuseUpgrade(QSslSocket* socket, const FakeSite::Request& request);
    void answer(QSslSocket* socket, const FakeSite::Request& request);
    void send(QSslSocket* socket, const std::string& target, const FakeSite::Reply& reply);
    void writeStream(QSslSocket* socket, const std::string& target, const FakeSite::Reply& reply);
    void startFlood(QSslSocket* socket, const std::string& target, std::size_t byteCount);
    // Writes `answer` from `next` on: the head, then a byte every `gap`, then closes.
    void trickle(QPointer<QSslSocket> socket, QByteArray answer, qsizetype next, std::chrono::milliseconds gap);
    void writeChunks(QPointer<QSslSocket> socket, std::vector<std::string> chunks, size_t next, bool keepOpen,
                     std::string target, std::chrono::milliseconds gap);
    void acceptWebSocket();
    FakeSite::Reply replyFor(const std::string& key);
    FakeSite::Reply replyTo(const FakeSite::Request& request);

    FakeSite& site_;
    QSslServer http_;
    QWebSocketServer webSockets_;
    std::vector<Stream> streams_;
    std::vector<WebSocketEntry> webSocketList_;
    std::vector<QPointer<QSslSocket>> upgrading_;  // handed to the web-socket server, not yet accepted
    struct Parked {
        QPointer<QSslSocket> socket;
        std::string target;
        FakeSite::Reply reply;
    };
    std::map<int, Parked> parked_;  // held requests by id
};

}  // namespace norvex::test
