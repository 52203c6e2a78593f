#pragma once

#include "support/TestEnvironment.h"

namespace norvex::test {

// Main (test) thread: runs the Qt event loop until `condition` holds or `limit` passes; returns
// whether it held. For conditions that other processes or threads make true.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(20000))
{
    return runEventsUntil(condition, limit);
}

}  // namespace norvex::test
