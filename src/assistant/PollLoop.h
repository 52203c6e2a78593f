#pragma once

#include "util/Scheduler.h"

#include <functional>
#include <memory>

namespace norvex {

// A loop of asynchronous rounds on one scheduler: each round starts `interval` after the previous
// one finished. The handle stops it at the next wait or the next end of a round; a request that is
// under way is not aborted, its round just ends without another.
class PollLoop {
public:
    // A round gets its loop (to see at a reply whether it was cancelled meanwhile) and `finished`,
    // to be called once when the round is over (on the scheduler).
    using Round = std::function<void(const PollLoop& loop, std::function<void()> finished)>;

    PollLoop() = default;

    // Starts the first round at once, or after `interval` when `waitFirst` is set.
    static PollLoop start(std::shared_ptr<Scheduler> scheduler, Millis interval, Round round, bool waitFirst = false);

    // An idle loop that holds no round but can be told apart from a cancelled one.
    static PollLoop idle();

    void cancel() const;
    bool isRunning() const;

private:
    struct State;
    explicit PollLoop(std::shared_ptr<State> state) : state_(std::move(state)) {}
    static void runRound(const std::shared_ptr<State>& state);
    static void wait(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace norvex
