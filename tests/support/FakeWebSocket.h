/*
 * The factory gives each socket a fresh shared record and keeps it in records, so a test reaches
 * the newest socket's sends, completions and callbacks through latest(), even after the owner has
 * destroyed the socket. complete() runs the queued completions oldest first. closeFromSite() fails
 * every pending one before it reports the close.
 */
#pragma once

#include "platform/net/WebSocket.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// An in-memory web socket: records what is sent and holds each send's completion until the test
// completes it; the test delivers messages and closes. Single-threaded, like the sockets it stands for.
class FakeWebSocket final : public WebSocket {
public:
    struct Sent {
        bool binary = false;
        std::string data;
        bool operator==(const Sent&) const = default;
    };
    // What the socket saw, kept after the socket itself is gone.
    struct Record {
        std::string url;
        std::vector<Sent> sent;
        // Completions wait here in send order until complete() or closeFromSite() runs them.
        std::deque<std::function<void(bool)>> completions;
        std::vector<int> closeCodes;
        bool closed = false;
        bool destroyed = false;
        WebSocketCallbacks callbacks;
    };

    explicit FakeWebSocket(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    ~FakeWebSocket() override { record_->destroyed = true; }

    void open(const std::string& url) override { record_->url = url; }
    void sendText(std::string text, std::function<void(bool)> done) override
    {
        queue(false, std::move(text), std::move(done));
    }
    void sendBinary(std::string bytes, std::function<void(bool)> done) override
    {
        queue(true, std::move(bytes), std::move(done));
    }
    void close(int code, const std::string&) override
    {
        // A code is recorded only while the site has not closed. close() never sets closed itself,
        // so isClosed() turns true only through closeFromSite().
        if (!record_->closed) record_->closeCodes.push_back(code);
    }
    bool isClosed() const override { return record_->closed; }

private:
    void queue(bool binary, std::string data, std::function<void(bool)> done)
    {
        // After a site close the data is dropped, but the completion is still queued, so
        // complete() can still run it.
        if (record_->closed) {
            record_->completions.push_back(std::move(done));
            return;
        }
        record_->sent.push_back({binary, std::move(data)});
        record_->completions.push_back(std::move(done));
    }

    std::shared_ptr<Record> record_;
};

class FakeWebSocketFactory final : public WebSocketFactory {
public:
    std::unique_ptr<WebSocket> make(WebSocketCallbacks callbacks) override
    {
        auto record = std::make_shared<FakeWebSocket::Record>();
        record->callbacks = std::move(callbacks);
        records.push_back(record);
        return std::make_unique<FakeWebSocket>(record);
    }

    // Needs at least one socket to have been made; each helper below acts on this newest record.
    FakeWebSocket::Record& latest() { return *records.back(); }

    // Completes the oldest outstanding send.
    void complete(bool ok = true)
    {
        // The completion is moved out and popped before it runs, so one that sends again queues
        // behind the rest rather than being popped.
        auto done = std::move(latest().completions.front());
        latest().completions.pop_front();
        done(ok);
    }
    // The site answered the upgrade.
    void opened()
    {
        if (latest().callbacks.onOpen) latest().callbacks.onOpen();
    }
    void text(const std::string& message) { latest().callbacks.onText(message); }
    void closeFromSite(int code, const std::string& reason, const std::string& error = "")
    {
        FakeWebSocket::Record& record = latest();
        if (record.closed) return;
        record.closed = true;
        // The queue is swapped out first, so completions that send again queue on the now-closed
        // record without changing the deque being walked.
        std::deque<std::function<void(bool)>> failed;
        failed.swap(record.completions);
        for (auto& done : failed) done(false);
        record.callbacks.onClosed(WebSocketClosed{code, reason, error});
    }

    std::vector<std::shared_ptr<FakeWebSocket::Record>> records;
};

}  // namespace norvex::test
