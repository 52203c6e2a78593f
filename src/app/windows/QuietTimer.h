#pragma once

#include "util/Clock.h"
#include "util/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>

namespace norvex {

// Runs its work once `quiet` has passed since the last poke, with at most one timer waiting however
// often it is poked (a drag pokes it at every step). Main thread; nothing runs once it is gone.
class QuietTimer {
public:
    QuietTimer(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<const Clock> clock, Millis quiet,
               std::function<void()> work);
    ~QuietTimer();

    QuietTimer(const QuietTimer&) = delete;
    QuietTimer& operator=(const QuietTimer&) = delete;

    void poke();
    void cancel();

private:
    void arm(Millis delay);
    void due();

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<const Clock> clock_;
    Millis quiet_;
    std::function<void()> work_;
    std::chrono::steady_clock::time_point lastPoke_;
    TimerHandle timer_;
};

}  // namespace norvex
