#pragma once

#include "util/Scheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;

namespace norvex {

// The one connection to the sound server, shared by every audio object: a threaded main loop named
// "norvex.pulse" and a context that is made again when the server goes away.
class PulseConnection : public std::enable_shared_from_this<PulseConnection> {
public:
    enum class Event { Ready, Lost, Changed };
    // Pulse thread, lock held. `facility` and `type` are the server's subscription bits for
    // Changed; listeners must not wait for the server from here.
    using Listener = std::function<void(Event event, std::uint32_t facilityAndType, std::uint32_t index)>;

    // `retryQueue` runs the reconnection attempts after the server went away.
    static std::shared_ptr<PulseConnection> create(std::shared_ptr<Scheduler> retryQueue);
    ~PulseConnection();

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Holds the main loop's lock; a no-op on the pulse thread, which already holds it.
    class Lock {
    public:
        explicit Lock(PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
        bool locked_;
    };

    // Any thread but the pulse thread, lock held: connects when needed and waits (bounded) until
    // the context is ready. Returns 0 or a negative server error code.
    int ensureReady();
    // Lock held, context ready.
    pa_context* context() const { return context_; }
    // Any thread but the pulse thread, lock held: waits for `operation` and releases it. False when
    // it was cancelled (the server went away).
    bool wait(pa_operation* operation);
    // Lock held: wakes waiting threads; callbacks call it when they finish.
    void signal();
    // Any thread but the pulse thread, lock held: waits until `done` holds, at most five seconds;
    // returns whether it holds.
    bool waitUntil(const std::function<bool()>& done);
    // Lock held: the context's current error as a negative code.
    int lastError() const;

    static std::string errorText(int code);
    bool onPulseThread() const;

    // Any thread: listeners are called for every event until removed.
    int addListener(Listener listener);
    void removeListener(int id);

private:
    explicit PulseConnection(std::shared_ptr<Scheduler> retryQueue);
    void startContext();
    void onStateChanged();
    void notify(Event event, std::uint32_t facilityAndType, std::uint32_t index);
    void scheduleRetry();

    std::shared_ptr<Scheduler> retryQueue_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    bool wasReady_ = false;
    bool lost_ = false;  // the server went away and has not come back yet
    bool retryPending_ = false;
    std::map<int, Listener> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace norvex
