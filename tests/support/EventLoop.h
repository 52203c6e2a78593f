#pragma once

#include <chrono>
#include <functional>

namespace norvex::test {

// Main (test) thread: runs the Qt event loop until `condition` holds or `limit` passes; returns
// whether it holds.
bool runEventsUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

}  // namespace norvex::test
