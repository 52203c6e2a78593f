#pragma once

#include "platform/net/WebSocket.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace norvex {

// The session's picture socket as key screens use it: opened by the first picture sent, given up
// for 30 s when it fails or the site closes it (one log line per socket owner), closed normally at
// the end. Everything happens on the owner's queue, where the socket lives.
class PictureSocket final : public std::enable_shared_from_this<PictureSocket> {
public:
    struct Dependencies {
        std::shared_ptr<WebSocketFactory> sockets;
        std::shared_ptr<Scheduler> queue;
        std::shared_ptr<const Clock> clock;
    };

    static constexpr Millis kRetryDelay{30000};

    // `token` is kept out of the log line.
    PictureSocket(std::string url, std::string token, Dependencies dependencies);
    ~PictureSocket();

    // Queue. Runs after a loss, once the socket is gone and the wait has begun.
    std::function<void()> onLost;

    // Queue. True while there is no socket and the wait after a loss has not passed.
    bool waiting() const;

    // Queue. Sends one text message, opening the socket first when there is none. A socket opens
    // before it takes messages, so those sent meanwhile go out when it opens.
    void send(std::string text);

    // Queue, once: closes an open socket with 1000; nothing is sent or reported afterwards.
    void close();

private:
    void lost(const WebSocket* socket, const std::string& reason);
    void opened(const WebSocket* socket);
    void release(std::shared_ptr<WebSocket> socket);
    void releaseKeepAlive();

    const std::string url_;
    const std::string token_;
    const Dependencies deps_;

    std::shared_ptr<WebSocket> socket_;
    bool open_ = false;
    std::deque<std::string> unsent_;  // sent before the socket opened
    std::chrono::steady_clock::time_point retryAt_{};
    bool complained_ = false;
    bool closed_ = false;
    std::shared_ptr<PictureSocket> keepAlive_;  // while a normal close is on its way
    TimerHandle closeGuard_;
};

}  // namespace norvex
