/*
 * Runs a repeating poll over shared state. Each round gets the loop and a continuation that
 * schedules the next round after the interval, so the gap counts from when the round calls the
 * continuation. The scheduled lambdas keep the state alive, and cancel stops both the pending wait
 * and any later round.
 */
#include "assistant/PollLoop.h"

namespace norvex {

struct PollLoop::State {
    std::shared_ptr<Scheduler> scheduler;
    Millis interval{0};
    Round round;
    bool cancelled = false;
    TimerHandle waiting;
};

PollLoop PollLoop::start(std::shared_ptr<Scheduler> scheduler, Millis interval, Round round, bool waitFirst)
{
    auto state = std::make_shared<State>();
    state->scheduler = std::move(scheduler);
    state->interval = interval;
    state->round = std::move(round);
    if (waitFirst) {
        wait(state);
    } else {
        runRound(state);
    }
    return PollLoop(state);
}

PollLoop PollLoop::idle()
{
    // Without a scheduler, wait does nothing, so this loop never runs a round.
    return PollLoop(std::make_shared<State>());
}

void PollLoop::runRound(const std::shared_ptr<State>& state)
{
    if (state->cancelled) return;
    // A round that never calls the continuation ends the loop after itself.
    state->round(PollLoop(state), [state] { wait(state); });
}

void PollLoop::wait(const std::shared_ptr<State>& state)
{
    if (state->cancelled || !state->scheduler) return;
    state->waiting = state->scheduler->after(state->interval, [state] { runRound(state); });
}

void PollLoop::cancel() const
{
    if (!state_) return;
    state_->cancelled = true;
    state_->waiting.cancel();
}

bool PollLoop::isRunning() const
{
    return state_ && !state_->cancelled;
}

}  // namespace norvex
