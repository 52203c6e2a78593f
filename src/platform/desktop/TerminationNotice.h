#pragma once

#include <functional>

namespace norvex {

// Tells that the system asks the process to end (log-out, shut-down, or a plain request to stop).
class TerminationNotice {
public:
    virtual ~TerminationNotice() = default;
    // Main thread; `onRequest` runs on the main thread, each time a request comes.
    virtual void watch(std::function<void()> onRequest) = 0;
};

}  // namespace norvex
