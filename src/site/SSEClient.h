#pragma once

#include "platform/net/EventStreamClient.h"
#include "site/SSEParser.h"
#include "util/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace norvex {

// The event stream of one session: reads it, hands each event to its owner, and reconnects after
// 1, 2, 4, 8, 15, 15… s until stopped, until the site finishes the session, or until it answers
// 404. Main thread only: every call, callback and timer.
class SSEClient : public std::enable_shared_from_this<SSEClient> {
public:
    // `main` runs the reconnection timers; `http` delivers on the main thread too.
    SSEClient(std::string url, std::shared_ptr<EventStreamClient> http, std::shared_ptr<Scheduler> main);
    ~SSEClient();

    std::function<void(const std::string& name, const std::string& data)> onEvent;
    std::function<void(bool connected)>
        onConnection;  // true on a 200; false when a connection ended and will be retried

    // Clears `stopped` and connects: how the owner starts the client.
    void start();
    void connect();
    void stop();
    // Drops the current connection and connects again at once, unless stopped or finished.
    void restart();

    const std::string& url() const { return url_; }
    bool isStopped() const { return stopped_; }
    bool isDone() const { return done_; }

private:
    bool takeStatus(std::uint64_t connection, int status);
    void takeData(std::uint64_t connection, std::string_view bytes);
    void takeEnd(std::uint64_t connection);
    void dropConnection();
    // After a connection ended: tells the owner and reconnects after the current delay.
    void connectionLost();
    static bool finishes(const SSEParser::Event& event);

    std::string url_;
    std::shared_ptr<EventStreamClient> http_;
    std::shared_ptr<Scheduler> main_;
    std::unique_ptr<EventStreamConnection> task_;
    std::uint64_t taskNumber_ = 0;  // answers of any other connection are ignored
    SSEParser parser_;
    long long delayMs_ = 1000;
    bool stopped_ = false;
    bool done_ = false;
    TimerHandle reconnect_;
};

}  // namespace norvex
