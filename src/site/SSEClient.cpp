/*
 * Keeps one session's event stream open. Each connection gets a fresh parser and a new number, and
 * its status, data and end callbacks act only while that number is current. A 200 resets the
 * backoff, data is parsed into events for the owner, and an end or an overlong line schedules a
 * reconnect after a doubling delay. A 404 or a finishing event sets `done_`, and after that no
 * reconnect happens. Callbacks hold only weak pointers, so they do nothing once the client is
 * gone.
 */
#include "site/SSEClient.h"

#include "util/Json.h"
#include "util/Log.h"

#include <algorithm>

namespace norvex {

namespace {
constexpr long long kFirstDelayMs = 1000;
constexpr long long kLongestDelayMs = 15000;
}  // namespace

SSEClient::SSEClient(std::string url, std::shared_ptr<EventStreamClient> http, std::shared_ptr<Scheduler> main)
    : url_(std::move(url)), http_(std::move(http)), main_(std::move(main))
{
}

SSEClient::~SSEClient()
{
    // A pending reconnect timer is cancelled along with the client.
    reconnect_.cancel();
}

void SSEClient::start()
{
    stopped_ = false;
    connect();
}

void SSEClient::connect()
{
    // The previous connection is dropped first, so that its callbacks, which carry the old number,
    // are ignored.
    dropConnection();
    parser_ = SSEParser();
    const std::uint64_t number = ++taskNumber_;
    std::weak_ptr<SSEClient> weak = weak_from_this();
    EventStreamRequest request;
    request.url = url_;
    request.headers = {{"Accept", "text/event-stream"}};
    EventStreamCallbacks callbacks;
    callbacks.onStatus = [weak, number](int status) {
        auto self = weak.lock();
        // The status callback gives false once the client is gone; otherwise it gives takeStatus's
        // result.
        return self && self->takeStatus(number, status);
    };
    callbacks.onData = [weak, number](std::string_view bytes) {
        if (auto self = weak.lock()) self->takeData(number, bytes);
    };
    callbacks.onEnd = [weak, number](std::optional<TransportError>) {
        if (auto self = weak.lock()) self->takeEnd(number);
    };
    task_ = http_->open(std::move(request), std::move(callbacks));
}

void SSEClient::stop()
{
    stopped_ = true;
    reconnect_.cancel();
    dropConnection();
}

void SSEClient::restart()
{
    dropConnection();
    if (!stopped_ && !done_) connect();
}

void SSEClient::dropConnection()
{
    // Bumping the number turns away callbacks still in flight, even when there is no task to
    // cancel.
    ++taskNumber_;
    if (task_) {
        task_->cancel();
        task_.reset();
    }
}

bool SSEClient::takeStatus(std::uint64_t connection, int status)
{
    if (connection != taskNumber_) return false;
    if (status == 404) {
        // The site does not know the session: stop for good, without reporting a lost connection.
        done_ = true;
        return false;
    }
    // Any other status is refused and leaves the delay as it was.
    if (status != 200) return false;
    // The delay goes back to 1 s only on success, so failed attempts keep doubling it.
    delayMs_ = kFirstDelayMs;
    if (onConnection) onConnection(true);
    return true;
}

void SSEClient::takeData(std::uint64_t connection, std::string_view bytes)
{
    if (connection != taskNumber_ || stopped_) return;
    for (const SSEParser::Event& event : parser_.feed(bytes)) {
        // A finishing event is still handed to the owner; `done_` only prevents later reconnects.
        if (finishes(event)) done_ = true;
        if (onEvent) onEvent(event.event, event.data);
        // The owner may stop or restart from inside its callback.
        if (connection != taskNumber_ || stopped_) return;
    }
    if (parser_.overLimit()) {
        // A line or event that never ends would pin memory and the main thread: treat it as a drop.
        log("event stream: a line or event passed " + std::to_string(SSEParser::kLimitBytes / (1024 * 1024)) +
            " MiB; reconnecting");
        // Dropping first bumps the number, so any further data from this connection is ignored.
        dropConnection();
        connectionLost();
    }
}

bool SSEClient::finishes(const SSEParser::Event& event)
{
    if (!event.event.empty()) return false;
    // Only a real {"finished": true}: a snapshot that merely holds the word must not end the stream.
    const std::optional<Json::Value> data = Json::parse(event.data);
    return data && data->is_object() && Json::isTrue(Json::at(*data, "finished"));
}

void SSEClient::takeEnd(std::uint64_t connection)
{
    // An end after the stream finished gets neither a report nor a retry.
    if (stopped_ || connection != taskNumber_ || done_) return;
    task_.reset();
    // The number moves on, so nothing more from this connection counts.
    ++taskNumber_;
    connectionLost();
}

void SSEClient::connectionLost()
{
    if (done_) return;
    if (onConnection) onConnection(false);
    const long long waitMs = delayMs_;
    // The wait is taken before doubling: 1000, 2000, 4000, 8000, then 15000 ms, because 16000 is
    // capped at 15000.
    delayMs_ = std::min(kLongestDelayMs, delayMs_ * 2);
    std::weak_ptr<SSEClient> weak = weak_from_this();
    reconnect_ = main_->after(Millis(waitMs), [weak] {
        auto self = weak.lock();
        // Checked again when the timer fires, because stop or finish may have come while it was
        // waiting.
        if (self && !self->stopped_ && !self->done_) self->connect();
    });
}

}  // namespace norvex
