#pragma once

#include <functional>
#include <memory>
#include <string>

namespace norvex {

// How a web socket ended: the peer's close code and reason when it sent a close, else 0 and ""
// with the transport's description of the failure. A close for faulty frames, from either side
// (among them a message over the socket's bound), is such a failure.
struct WebSocketClosed {
    int code = 0;
    std::string reason;
    std::string errorDescription;
};

struct WebSocketCallbacks {
    std::function<void()> onOpen;
    std::function<void(std::string text)> onText;
    std::function<void(std::string bytes)> onBinary;
    // Runs exactly once, after which nothing more is delivered.
    std::function<void(const WebSocketClosed&)> onClosed;
};

// A client web socket living on the thread that made it: every call and every callback happens
// there, and it is destroyed there, though never from inside one of its own callbacks. Sends
// complete in the order they were made.
class WebSocket {
public:
    virtual ~WebSocket() = default;

    // Socket thread. Opens a "wss://" address, no extra headers.
    virtual void open(const std::string& url) = 0;

    // Socket thread. `done` runs once, on this thread and never inside the call: true when the
    // message was handed to the transport, false when the socket failed first.
    virtual void sendText(std::string text, std::function<void(bool)> done) = 0;
    virtual void sendBinary(std::string bytes, std::function<void(bool)> done) = 0;

    // Socket thread. Starts the closing handshake; harmless on a socket that has ended.
    virtual void close(int code, const std::string& reason) = 0;

    // Socket thread. True once the socket has ended (onClosed ran or is about to).
    virtual bool isClosed() const = 0;
};

class WebSocketFactory {
public:
    virtual ~WebSocketFactory() = default;

    // The thread the socket will live on.
    virtual std::unique_ptr<WebSocket> make(WebSocketCallbacks callbacks) = 0;
};

}  // namespace norvex
