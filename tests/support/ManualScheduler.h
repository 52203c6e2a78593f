#pragma once

#include "util/Clock.h"
#include "util/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace norvex::test {

class ManualScheduler;

// Virtual time shared by any number of ManualSchedulers: nothing runs until the test advances it,
// and then every due task of every scheduler runs in order of its due time, on the test's thread.
class VirtualTime final : public Clock {
public:
    // Wall time starts at 2025-03-01T09:00:00Z so stamps in tests are fixed.
    VirtualTime();

    std::chrono::system_clock::time_point wallNow() const override;
    std::chrono::steady_clock::time_point monotonicNow() const override;
    Millis elapsed() const;

    // Runs everything due within `span`, moving time forward task by task.
    void advance(Millis span);
    // Runs everything due now, including work that it posts, without moving time.
    void runUntilIdle();
    // From inside a task: the task takes `span` of virtual time. The clock moves on without running
    // anything, and what fell due meanwhile runs after the task, late.
    void spend(Millis span);
    // Advances until no task is scheduled (repeating timers make this stop at `limit`).
    void runAll(Millis limit = Millis(3600 * 1000));
    size_t pendingCount() const;
    // Forgets every task not yet run. A test's fixture calls it at its end: pending work may hold
    // (as a waiting poll loop does) a scheduler that holds this clock, a cycle nothing else breaks.
    void dropPending();

private:
    friend class ManualScheduler;
    struct Task {
        std::int64_t dueMs;
        std::uint64_t sequence;
        const ManualScheduler* owner;
        TimerHandle handle;
        std::int64_t intervalMs;  // 0 for one-shot work
        std::shared_ptr<std::function<void()>> work;
    };
    void schedule(const ManualScheduler* owner, std::int64_t delayMs, std::int64_t intervalMs, TimerHandle handle,
                  std::function<void()> work);
    bool runNextDueBy(std::int64_t limitMs);
    void forget(const ManualScheduler* owner);

    mutable std::recursive_mutex mutex_;
    std::int64_t nowMs_ = 0;
    std::uint64_t nextSequence_ = 0;
    std::vector<Task> tasks_;
    const ManualScheduler* running_ = nullptr;
};

class ManualScheduler final : public Scheduler {
public:
    ManualScheduler(std::shared_ptr<VirtualTime> time, std::string name = "manual");
    ~ManualScheduler() override;

    void post(std::function<void()> work) override;
    TimerHandle after(Millis delay, std::function<void()> work) override;
    TimerHandle every(Millis interval, Millis firstDelay, Millis leeway, std::function<void()> work) override;
    void sync(std::function<void()> work) override;
    bool isCurrent() const override;
    std::string name() const override { return name_; }

    VirtualTime& time() const { return *time_; }

private:
    std::shared_ptr<VirtualTime> time_;
    std::string name_;
};

}  // namespace norvex::test
