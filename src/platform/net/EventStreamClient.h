#pragma once

#include "platform/net/HttpClient.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvex {

// One streaming GET whose body arrives piece by piece (an event stream).
struct EventStreamRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds idleTimeout{60000};  // longest wait for the answer and between pieces of data
    std::chrono::milliseconds lifetime{86400000};  // longest life of one connection
};

struct EventStreamCallbacks {
    // The answer's HTTP status (0 when the answer is not HTTP). Return false to cancel the stream:
    // onEnd then follows with a cancellation.
    std::function<bool(int status)> onStatus;
    // Body bytes as they arrive, only after onStatus accepted.
    std::function<void(std::string_view bytes)> onData;
    // The stream ended: nothing for an orderly end, else why. Runs once, last.
    std::function<void(std::optional<TransportError>)> onEnd;
};

// A running stream. cancel() stops it at once; no callback runs after it.
class EventStreamConnection {
public:
    virtual ~EventStreamConnection() = default;
    // The client's thread.
    virtual void cancel() = 0;
};

// Opens streaming GETs: cookie-less, same-origin redirects only, TLS verified.
class EventStreamClient {
public:
    virtual ~EventStreamClient() = default;

    // The client's thread (the thread it was made on); every callback runs there, never inside open().
    // Dropping the connection cancels it.
    virtual std::unique_ptr<EventStreamConnection> open(EventStreamRequest request, EventStreamCallbacks callbacks) = 0;
};

}  // namespace norvex
