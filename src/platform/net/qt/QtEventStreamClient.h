#pragma once

#include "platform/net/EventStreamClient.h"

#include <memory>

class QNetworkAccessManager;

namespace norvex {

// EventStreamClient on QtNetwork, living on the thread that made it (the main thread in the app).
class QtEventStreamClient final : public EventStreamClient {
public:
    QtEventStreamClient();
    ~QtEventStreamClient() override;

    std::unique_ptr<EventStreamConnection> open(EventStreamRequest request, EventStreamCallbacks callbacks) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace norvex
