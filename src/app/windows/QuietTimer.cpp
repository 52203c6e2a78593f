/*
 * Debounces work: it keeps one pending timer and, when that timer fires early because of later
 * pokes, re-arms it for the remaining quiet time.
 */
#include "app/windows/QuietTimer.h"

namespace norvex {

QuietTimer::QuietTimer(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<const Clock> clock, Millis quiet,
                       std::function<void()> work)
    : scheduler_(std::move(scheduler)), clock_(std::move(clock)), quiet_(quiet), work_(std::move(work))
{
}

QuietTimer::~QuietTimer()
{
    timer_.cancel();
}

void QuietTimer::poke()
{
    // Only the time is recorded while a timer is waiting; `due` checks it when the timer fires.
    lastPoke_ = clock_->monotonicNow();
    if (timer_.isCancelled()) arm(quiet_);
}

void QuietTimer::cancel()
{
    timer_.cancel();
}

void QuietTimer::arm(Millis delay)
{
    // The handle is cancelled when this object goes, so the work never outlives it.
    timer_ = scheduler_->after(delay, [this] { due(); });
}

void QuietTimer::due()
{
    // Example with `quiet_` at 500 ms: a poke at 0 arms 500; a poke at 300 only moves `lastPoke_`;
    // at 500, `sincePoke` is 200, so the timer is re-armed for 300; at 800 the work runs.
    const auto sincePoke = std::chrono::duration_cast<Millis>(clock_->monotonicNow() - lastPoke_);
    if (sincePoke < quiet_) {
        arm(quiet_ - sincePoke);
        return;
    }
    // Marks the handle cancelled so the next `poke` arms a fresh timer.
    timer_.cancel();
    work_();
}

}  // namespace norvex
