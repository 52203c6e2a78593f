#pragma once

#include <functional>
#include <string>

namespace norvex {

// Tells that the system asks the process to end (log-out, shut-down, or a plain request to stop).
class TerminationNotice {
public:
    virtual ~TerminationNotice() = default;
    // Main thread; `onRequest` runs on the main thread, each time a request comes, with what asked
    // ("SIGTERM", "SIGINT").
    virtual void watch(std::function<void(const std::string& asker)> onRequest) = 0;
};

}  // namespace norvex
