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
    QNetworkAccessManager* manager_ = nullptr;  // lives on queue_'s thread
};

}  // namespace norvex
