#pragma once

#include "platform/net/HttpClient.h"

#include <memory>

class QNetworkAccessManager;

namespace norvex {

class SerialQueue;

// HttpClient on QtNetwork. Requests run on a thread of their own ("norvex.http"); `done` runs there.
class QtHttpClient final : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;

    // Any thread.
    void send(HttpRequest request, std::function<void(HttpResult)> done) override;

private:
    std::unique_ptr<SerialQueue> queue_;
    // Both live on queue_'s thread: one for HttpLane::shared, one for HttpLane::recording.
    QNetworkAccessManager* shared_ = nullptr;
    QNetworkAccessManager* recording_ = nullptr;
};

}  // namespace norvex
