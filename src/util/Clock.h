#pragma once

#include <chrono>
#include <cstdint>

namespace norvex {

// Wall time (for stamps sent to the site and written to the log) and monotonic time (for
// durations). Tests substitute virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point wallNow() const = 0;
    virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;

    // Milliseconds since the Unix epoch.
    std::int64_t wallMillis() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
    }
    // Seconds since the Unix epoch, with fraction.
    double wallSeconds() const
    {
        return std::chrono::duration<double>(wallNow().time_since_epoch()).count();
    }
};

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point wallNow() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point monotonicNow() const override { return std::chrono::steady_clock::now(); }

    static const SystemClock& instance()
    {
        static const SystemClock clock;
        return clock;
    }
};

}  // namespace norvex
