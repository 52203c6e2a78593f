/*
 * Owns one PulseAudio threaded main loop and the context on it, and keeps that context connected.
 * Callers take a Lock, call ensureReady(), then wait() on their operations; both wait for the
 * loop's signal for at most five seconds. State changes and subscribed server events reach
 * registered listeners on the loop thread as Ready, Lost or Changed, and a failed or ended context
 * is rebuilt after a one-second retry.
 */
#include "platform/pulse/linux/PulseConnection.h"

#include "util/Log.h"

#include <pulse/pulseaudio.h>

namespace norvex {

namespace {

constexpr pa_usec_t REPLY_TIMEOUT_US = 5 * PA_USEC_PER_SEC;
constexpr Millis RETRY_DELAY{1000};

bool isOver(pa_context_state_t state)
{
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

}  // namespace

// The context starts here, not in the constructor, because scheduleRetry() needs weak_from_this(),
// which works only once a shared_ptr owns the object.
std::shared_ptr<PulseConnection> PulseConnection::create(std::shared_ptr<Scheduler> retryQueue)
{
    std::shared_ptr<PulseConnection> connection(new PulseConnection(std::move(retryQueue)));
    Lock lock(*connection);
    connection->startContext();
    return connection;
}

PulseConnection::PulseConnection(std::shared_ptr<Scheduler> retryQueue) : retryQueue_(std::move(retryQueue))
{
    mainloop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(mainloop_, "norvex.pulse");
    pa_threaded_mainloop_start(mainloop_);
}

PulseConnection::~PulseConnection()
{
    // Callbacks are cleared under the lock before disconnecting so none reaches this object
    // mid-destruction; the lock is released before stopping, since stopping waits for the loop
    // thread.
    pa_threaded_mainloop_lock(mainloop_);
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(mainloop_);
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

PulseConnection::Lock::Lock(PulseConnection& connection)
    : mainloop_(connection.mainloop_), locked_(!pa_threaded_mainloop_in_thread(connection.mainloop_))
{
    if (locked_) pa_threaded_mainloop_lock(mainloop_);
}

PulseConnection::Lock::~Lock()
{
    if (locked_) pa_threaded_mainloop_unlock(mainloop_);
}

bool PulseConnection::onPulseThread() const
{
    return pa_threaded_mainloop_in_thread(mainloop_) != 0;
}

void PulseConnection::startContext()
{
    // The old context is detached from its callbacks and released first, so its late state changes
    // cannot reach this object.
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "norvex");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop_), "norvex", properties);
    pa_proplist_free(properties);
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { static_cast<PulseConnection*>(self)->onStateChanged(); }, this);
    pa_context_set_subscribe_callback(
        context_,
        [](pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
            static_cast<PulseConnection*>(self)->notify(Event::Changed, type, index);
        },
        this);
    // Never spawn a server of our own: the user's session owns it.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) scheduleRetry();
}

void PulseConnection::onStateChanged()
{
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) {
        const auto mask =
            static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK |
                                                PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK_INPUT);
        if (pa_operation* operation = pa_context_subscribe(context_, mask, nullptr, nullptr)) {
            pa_operation_unref(operation);
        }
        if (lost_) log("audio: connected to PulseAudio again");
        lost_ = false;
        wasReady_ = true;
        notify(Event::Ready, 0, 0);
    } else if (isOver(state)) {
        // Lost is reported only after a Ready, so repeated failed attempts while the server is
        // away log and notify once; each failure still schedules another attempt.
        if (wasReady_) {
            wasReady_ = false;
            lost_ = true;
            log("audio: lost the connection to PulseAudio (" + errorText(lastError()) + ")");
            notify(Event::Lost, 0, 0);
        }
        scheduleRetry();
    }
    signal();
}

void PulseConnection::scheduleRetry()
{
    // At most one retry is pending; without a retry queue, reconnection waits for the next
    // ensureReady().
    if (retryPending_ || !retryQueue_) return;
    retryPending_ = true;
    std::weak_ptr<PulseConnection> weak = weak_from_this();
    // The task holds a weak pointer, so a connection destroyed during the delay is left alone.
    retryQueue_->after(RETRY_DELAY, [weak]() {
        auto self = weak.lock();
        if (!self) return;
        Lock lock(*self);
        self->retryPending_ = false;
        if (!self->context_ || isOver(pa_context_get_state(self->context_))) self->startContext();
    });
}

int PulseConnection::ensureReady()
{
    if (!context_ || isOver(pa_context_get_state(context_))) startContext();
    waitUntil([this]() {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || isOver(state);
    });
    // 0 when ready; the context's error, or connection refused when it reports none, when it
    // failed or ended; -PA_ERR_TIMEOUT when five seconds passed.
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) return 0;
    if (isOver(state)) return lastError() != 0 ? lastError() : -PA_ERR_CONNECTIONREFUSED;
    return -PA_ERR_TIMEOUT;
}

bool PulseConnection::waitUntil(const std::function<bool()>& done)
{
    // A server that stops answering must not hang the caller.
    struct Deadline {
        PulseConnection* connection;
        bool passed = false;
    } deadline{this};
    // The timer fires on the loop thread and signals, so the wait ends at the deadline even when
    // nothing else changes; it points at this stack frame and is freed before returning.
    pa_time_event* timer = pa_context_rttime_new(
        context_, pa_rtclock_now() + REPLY_TIMEOUT_US,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* waiting = static_cast<Deadline*>(data);
            waiting->passed = true;
            waiting->connection->signal();
        },
        &deadline);
    while (!done() && !deadline.passed) pa_threaded_mainloop_wait(mainloop_);
    if (timer) pa_threaded_mainloop_get_api(mainloop_)->time_free(timer);
    return done();
}

bool PulseConnection::wait(pa_operation* operation)
{
    if (!operation) return false;
    pa_operation_set_state_callback(
        operation, [](pa_operation*, void* self) { static_cast<PulseConnection*>(self)->signal(); }, this);
    // On time-out the operation is cancelled so its reply cannot arrive after the caller moved on;
    // only DONE counts as success.
    if (!waitUntil([operation]() { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; })) {
        pa_operation_cancel(operation);
    }
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
    return done;
}

void PulseConnection::signal()
{
    pa_threaded_mainloop_signal(mainloop_, 0);
}

int PulseConnection::lastError() const
{
    // Errors are negative, matching ensureReady()'s return; errorText() accepts either sign.
    return context_ ? -pa_context_errno(context_) : -PA_ERR_BADSTATE;
}

std::string PulseConnection::errorText(int code)
{
    const char* text = pa_strerror(code < 0 ? -code : code);
    return text ? text : "unknown error";
}

int PulseConnection::addListener(Listener listener)
{
    Lock lock(*this);
    const int id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void PulseConnection::removeListener(int id)
{
    Lock lock(*this);
    listeners_.erase(id);
}

void PulseConnection::notify(Event event, std::uint32_t facilityAndType, std::uint32_t index)
{
    // A copy, so a listener may remove itself while being called.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) {
        // A listener removed by an earlier one in this round is not called.
        if (listeners_.count(id)) listener(event, facilityAndType, index);
    }
}

}  // namespace norvex
