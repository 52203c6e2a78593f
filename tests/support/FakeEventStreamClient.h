#pragma once

#include "platform/net/EventStreamClient.h"

#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// An in-memory event-stream client: records every stream it is asked to open and lets the test
// answer, feed and end the latest one. Everything runs on the test's thread.
class FakeEventStreamClient final : public EventStreamClient {
public:
    struct Stream {
        EventStreamRequest request;
        EventStreamCallbacks callbacks;
        bool cancelled = false;
        bool ended = false;
    };

    std::unique_ptr<EventStreamConnection> open(EventStreamRequest request, EventStreamCallbacks callbacks) override
    {
        auto stream = std::make_shared<Stream>(Stream{std::move(request), std::move(callbacks)});
        streams_.push_back(stream);
        return std::make_unique<Connection>(stream);
    }

    size_t openCount() const { return streams_.size(); }
    Stream& latest() { return *streams_.back(); }
    const std::vector<std::shared_ptr<Stream>>& streams() const { return streams_; }

    // Answers the latest stream; a refused status ends it as a cancellation. Returns the answer.
    bool answer(int status) { return answer(latest(), status); }
    bool answer(Stream& stream, int status)
    {
        if (stream.cancelled || stream.ended) return false;
        const bool accepted = stream.callbacks.onStatus(status);
        if (!accepted) end(stream, TransportError{"cancelled"});
        return accepted;
    }
    void feed(const std::string& bytes) { feed(latest(), bytes); }
    void feed(Stream& stream, const std::string& bytes)
    {
        if (!stream.cancelled && !stream.ended) stream.callbacks.onData(bytes);
    }
    void end(std::optional<TransportError> error = std::nullopt) { end(latest(), std::move(error)); }
    void end(Stream& stream, std::optional<TransportError> error)
    {
        if (stream.cancelled || stream.ended) return;
        stream.ended = true;
        stream.callbacks.onEnd(std::move(error));
    }

private:
    class Connection final : public EventStreamConnection {
    public:
        explicit Connection(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {}
        ~Connection() override { cancel(); }
        void cancel() override
        {
            if (!stream_->ended) stream_->cancelled = true;
        }

    private:
        std::shared_ptr<Stream> stream_;
    };

    std::vector<std::shared_ptr<Stream>> streams_;
};

}  // namespace norvex::test
