#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace norvex {

using Millis = std::chrono::milliseconds;

// A handle on delayed or repeating work. Copies share one cancellation flag; cancel() may be
// called from any thread and stops every later run (a run already in progress finishes).
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}

    void cancel() const
    {
        if (cancelled_) cancelled_->store(true);
    }
    bool isCancelled() const { return !cancelled_ || cancelled_->load(); }

    static TimerHandle make() { return TimerHandle(std::make_shared<std::atomic<bool>>(false)); }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

// One serial stream of work with timers: a named queue thread, the main thread, or virtual time in
// tests. Work posted to one scheduler never runs concurrently with other work of the same scheduler.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Any thread. Runs `work` soon, after work posted earlier.
    virtual void post(std::function<void()> work) = 0;

    // Any thread. Runs `work` once after `delay`, unless the handle is cancelled first.
    virtual TimerHandle after(Millis delay, std::function<void()> work) = 0;

    // Any thread. Runs `work` first after `firstDelay`, then every `interval`; `leeway` is how late
    // a tick may come so the system can group wake-ups.
    virtual TimerHandle every(Millis interval, Millis firstDelay, Millis leeway, std::function<void()> work) = 0;

    // Any thread other than this scheduler's own: runs `work` here and waits for it.
    // Calling it from the scheduler's own thread would deadlock and is caught by an assertion.
    virtual void sync(std::function<void()> work) = 0;

    // True while the calling thread is running this scheduler's work.
    virtual bool isCurrent() const = 0;

    virtual std::string name() const = 0;
};

}  // namespace norvex
