/*
 * Drives test time by hand. VirtualTime keeps one millisecond counter and a list of tasks, and
 * every ManualScheduler that shares it adds tasks tagged with itself and a TimerHandle. Nothing
 * runs on its own: advance, runUntilIdle and runAll each pull the earliest due task, one at a
 * time, through runNextDueBy. That method moves the counter to the task's due time, queues
 * repeating tasks again, and runs the work outside the lock with running_ set to the task's owner,
 * so isCurrent is true inside it. A scheduler's destructor forgets its tasks, and dropPending
 * empties the list at a test's end.
 */
#include "support/ManualScheduler.h"

#include <algorithm>
#include <cassert>

namespace norvex::test {

namespace {
// Wall time is this fixed instant plus the virtual milliseconds, so stamps never depend on the
// real clock.
const auto kWallStart = std::chrono::system_clock::time_point(std::chrono::seconds(1740819600));
}

VirtualTime::VirtualTime() = default;

std::chrono::system_clock::time_point VirtualTime::wallNow() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return kWallStart + std::chrono::milliseconds(nowMs_);
}

std::chrono::steady_clock::time_point VirtualTime::monotonicNow() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // The monotonic clock starts at its epoch and moves only with virtual time.
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(nowMs_));
}

Millis VirtualTime::elapsed() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return Millis(nowMs_);
}

void VirtualTime::schedule(const ManualScheduler* owner, std::int64_t delayMs, std::int64_t intervalMs,
                           TimerHandle handle, std::function<void()> work)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // A negative delay counts as zero. The sequence number breaks ties, so tasks due in the same
    // millisecond run in the order they were scheduled. The work sits behind a shared_ptr, so the
    // copy of a Task made in runNextDueBy shares it.
    tasks_.push_back(Task{nowMs_ + std::max<std::int64_t>(0, delayMs), nextSequence_++, owner, std::move(handle),
                          intervalMs, std::make_shared<std::function<void()>>(std::move(work))});
}

bool VirtualTime::runNextDueBy(std::int64_t limitMs)
{
    Task task;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        // Cancelled tasks are purged first, so they neither run nor win the search for the
        // earliest.
        tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return t.handle.isCancelled(); }),
                     tasks_.end());
        auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.sequence < b.sequence;
        });
        // When nothing is due by the limit, this false ends the caller's loop.
        if (next == tasks_.end() || next->dueMs > limitMs) return false;
        task = *next;
        tasks_.erase(next);
        // The max keeps time from going back when a task runs late, after spend moved the clock
        // past its due time.
        nowMs_ = std::max(nowMs_, task.dueMs);
        if (task.intervalMs > 0) {
            Task again = task;
            // The next due time counts from the scheduled time, not from when the task ran. For
            // example, with interval 100, a task due at 100 that ran at 250 is next due at 200, so
            // it runs again at once if the limit allows.
            again.dueMs = task.dueMs + task.intervalMs;
            again.sequence = nextSequence_++;
            tasks_.push_back(again);
        }
    }
    // running_ is saved and restored because a task may itself advance time. That keeps isCurrent
    // right for the outer task. The lock is already released here, so the work may schedule or
    // cancel tasks.
    const ManualScheduler* previous = running_;
    running_ = task.owner;
    (*task.work)();
    running_ = previous;
    return true;
}

void VirtualTime::advance(Millis span)
{
    std::int64_t limit;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        limit = nowMs_ + span.count();
    }
    // Each pass picks the earliest due task anew, so work that a task schedules within the span
    // also runs, in due order.
    while (runNextDueBy(limit)) {
    }
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    nowMs_ = std::max(nowMs_, limit);  // a task may have spent past it
}

void VirtualTime::spend(Millis span)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    nowMs_ += span.count();
}

void VirtualTime::runUntilIdle()
{
    std::int64_t limit;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        // The limit is fixed at the current time, so posted work (delay 0) runs but nothing later
        // does, even if a task spends time.
        limit = nowMs_;
    }
    while (runNextDueBy(limit)) {
    }
}

void VirtualTime::runAll(Millis limit)
{
    std::int64_t end;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        // A repeating timer is always queued again, so with one pending the loop ends only at
        // `end`. Unlike advance, the clock is not moved up to `end` afterwards.
        end = nowMs_ + limit.count();
    }
    while (runNextDueBy(end)) {
    }
}

size_t VirtualTime::pendingCount() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.handle.isCancelled(); }));
}

void VirtualTime::dropPending()
{
    // The loop repeats until a swap finds the list empty, which catches any task added while the
    // previous batch was being destroyed.
    for (;;) {
        std::vector<Task> dropped;
        {
            std::lock_guard<std::recursive_mutex> guard(mutex_);
            dropped.swap(tasks_);
        }
        if (dropped.empty()) return;
        // Released outside the lock: a task may hold the last reference to a scheduler, whose
        // destructor comes back here to forget its tasks.
    }
}

void VirtualTime::forget(const ManualScheduler* owner)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // Every task of the owner is removed, cancelled or not, so no task is left pointing at a
    // destroyed scheduler.
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [owner](const Task& t) { return t.owner == owner; }),
                 tasks_.end());
}

ManualScheduler::ManualScheduler(std::shared_ptr<VirtualTime> time, std::string name)
    : time_(std::move(time)), name_(std::move(name))
{
}

ManualScheduler::~ManualScheduler()
{
    time_->forget(this);
}

void ManualScheduler::post(std::function<void()> work)
{
    // One-shot work due now, with a handle nobody keeps, so it cannot be cancelled.
    time_->schedule(this, 0, 0, TimerHandle::make(), std::move(work));
}

TimerHandle ManualScheduler::after(Millis delay, std::function<void()> work)
{
    TimerHandle handle = TimerHandle::make();
    time_->schedule(this, delay.count(), 0, handle, std::move(work));
    return handle;
}

TimerHandle ManualScheduler::every(Millis interval, Millis firstDelay, Millis, std::function<void()> work)
{
    TimerHandle handle = TimerHandle::make();
    // The interval is at least 1 ms, because 0 marks one-shot work. The leeway is ignored: virtual
    // time fires exactly.
    time_->schedule(this, firstDelay.count(), std::max<std::int64_t>(1, interval.count()), handle, std::move(work));
    return handle;
}

void ManualScheduler::sync(std::function<void()> work)
{
    // Running work inline from inside the scheduler's own work would nest it in the current task.
    assert(!isCurrent() && "sync() called from the scheduler's own work");
    // Virtual time runs everything on the test's thread, so waiting for the work is running it.
    const ManualScheduler* previous = time_->running_;
    // Setting running_ makes isCurrent true inside the work, as it would be on the scheduler's own
    // thread.
    time_->running_ = this;
    work();
    time_->running_ = previous;
}

bool ManualScheduler::isCurrent() const
{
    return time_->running_ == this;
}

}  // namespace norvex::test
