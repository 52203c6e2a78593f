#pragma once

#include "util/ThreadScheduler.h"

#include <memory>
#include <string>

class QThread;

namespace norvex {

// A named thread with its own Qt event loop, so QObjects such as sockets can live on it.
// Work runs in the order posted. Destroying the queue stops the thread; pending work is dropped.
class SerialQueue final : public Scheduler {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue() override;

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(std::function<void()> work) override { scheduler_->post(std::move(work)); }
    TimerHandle after(Millis delay, std::function<void()> work) override
    {
        return scheduler_->after(delay, std::move(work));
    }
    TimerHandle every(Millis interval, Millis firstDelay, Millis leeway, std::function<void()> work) override
    {
        return scheduler_->every(interval, firstDelay, leeway, std::move(work));
    }
    void sync(std::function<void()> work) override { scheduler_->sync(std::move(work)); }
    bool isCurrent() const override { return scheduler_->isCurrent(); }
    std::string name() const override { return scheduler_->name(); }

    // A context object living on the queue's thread, for QObjects that must be created there.
    QObject* context() const { return context_; }

private:
    std::unique_ptr<QThread> thread_;
    QObject* context_;
    std::unique_ptr<ThreadScheduler> scheduler_;
};

}  // namespace norvex
