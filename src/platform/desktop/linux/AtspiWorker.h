#pragma once

#include "util/Scheduler.h"

#include <functional>
#include <memory>

namespace norvex {

// The one thread ("norvex.a11y") on which the accessibility library is used: it is not
// thread-safe. The thread runs a main loop of its own that also carries the library's bus
// traffic, so nothing of it runs on the application's main loop.
class AtspiWorker {
public:
    AtspiWorker();
    ~AtspiWorker();

    AtspiWorker(const AtspiWorker&) = delete;
    AtspiWorker& operator=(const AtspiWorker&) = delete;

    // Any thread but the worker's: runs `work` on the worker and waits at most `limit` for it.
    // False when it did not finish in time; work not yet begun by then is skipped, work begun
    // runs on, so it must own what it touches. `work` gets whether the library could be set up
    // (a session bus with the accessibility bus on it).
    bool run(std::function<void(bool ready)> work, Millis limit);
    // Any thread: runs `work` on the worker some time later, without waiting.
    void post(std::function<void()> work);

private:
    struct Loop;
    std::shared_ptr<Loop> loop_;
};

}  // namespace norvex
