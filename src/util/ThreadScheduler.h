#pragma once

#include "util/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

namespace norvex {

// A Scheduler that runs its work on the thread of a Qt context object, through that thread's
// event loop and Qt timers. The main queue is one of these on the main thread. A delay longer than
// one Qt timer holds (about 24.8 days) runs as a chain of timers; a negative one as none.
class ThreadScheduler : public Scheduler {
public:
    // `context` must outlive this scheduler or be destroyed on its own thread; work posted after it
    // is gone is dropped, and so is work (timers included) still waiting when this scheduler goes.
    ThreadScheduler(QObject* context, std::string name);
    // Any thread.
    ~ThreadScheduler() override;

    void post(std::function<void()> work) override;
    TimerHandle after(Millis delay, std::function<void()> work) override;
    TimerHandle every(Millis interval, Millis firstDelay, Millis leeway, std::function<void()> work) override;
    void sync(std::function<void()> work) override;
    bool isCurrent() const override;
    std::string name() const override { return name_; }

private:
    QPointer<QObject> context_;
    std::string name_;
    // Cleared when the scheduler goes; what it posted or armed checks it on the context's thread.
    std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
};

namespace detail {
// Deletes a context on its own thread: at once when called there, else through that thread's
// event loop, since its timers may be stopped only there.
struct DeleteOnItsThread {
    void operator()(QObject* context) const;
};
struct OwnedContext {
    std::unique_ptr<QObject, DeleteOnItsThread> context{new QObject};
};
}  // namespace detail

// The Qt main thread as a scheduler. Construct on the main thread after the application object.
// Any thread may destroy it: its last owner may be work finishing on another queue.
class MainQueue final : private detail::OwnedContext, public ThreadScheduler {
public:
    MainQueue() : ThreadScheduler(context.get(), "main") {}
};

}  // namespace norvex
