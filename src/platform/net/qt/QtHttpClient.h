#pragma once

#include "platform/net/HttpClient.h"

#include <memory>

class QNetworkAccessManager;

namespace norvex {

class SerialQueue;

// HttpClient on QtNetwork. Requests run on a thread of their own ("norvex.http"); `done` runs there.
//
// Qt shares one TLS context among the connections to a host and has it keep every session ticket
// the site hands out, for hours, although only the newest is ever used again. A site that closes
// its connections would grow that store by one handshake's worth every few seconds all meeting
// long: once `handshakesPerConnectionCache` handshakes have been made, the connections are let go
// (with that store) the next time no request is under way.
class QtHttpClient final : public HttpClient {
public:
    static constexpr int kHandshakesPerConnectionCache = 100;

    explicit QtHttpClient(int handshakesPerConnectionCache = kHandshakesPerConnectionCache);
    ~QtHttpClient() override;

    // Any thread.
    void send(HttpRequest request, std::function<void(HttpResult)> done) override;

private:
    // queue_'s thread.
    void answered();

    std::unique_ptr<SerialQueue> queue_;
    // Both live on queue_'s thread: one for HttpLane::shared, one for HttpLane::recording.
    QNetworkAccessManager* shared_ = nullptr;
    QNetworkAccessManager* recording_ = nullptr;
    const int handshakesPerConnectionCache_;
    int handshakes_ = 0;  // since the connections were last let go; queue_'s thread
    int underWay_ = 0;    // queue_'s thread
};

}  // namespace norvex
