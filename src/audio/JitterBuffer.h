#pragma once

#include "util/Clock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace norvex {

// The voice agent's speech between the session link's bursts and the render callback's steady
// pulls: primes before playing, inserts silence when dry, holds at most a bounded span waiting,
// and meters what it actually played.
class JitterBuffer {
public:
    // `prime`: samples that must wait before playback starts or restarts. `maxWaitingSamples`: the
    // most that may wait to be played. `clock` stamps the level buckets with monotonic time.
    JitterBuffer(std::int64_t prime, std::int64_t maxWaitingSamples,
                 std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

    JitterBuffer(const JitterBuffer&) = delete;
    JitterBuffer& operator=(const JitterBuffer&) = delete;

    // Link receive thread; takes the buffer's lock. Queues mono samples at RATE as far as there is
    // room; returns how many of them it dropped for want of room.
    std::int64_t push(std::span<const float> samples);

    // Render thread; takes the buffer's lock. Fills all `sampleCount` floats of `into`.
    void pull(std::int64_t sampleCount, float* into);

    // Link receive thread; takes the buffer's lock. Lets a tail shorter than the prime play.
    void release();

    // Link receive or main thread; takes the buffer's lock. Drops everything queued.
    void flush();

    // Mixer queue; takes the buffer's lock. The loudest recent output level, counted fully for
    // `fullSeconds` after its last pull and fading to nothing at `goneSeconds`.
    float recentLevel(double fullSeconds, double goneSeconds, std::uint64_t nowNanos) const;

    // Monotonic time in nanoseconds as the level stamps use it.
    static std::uint64_t monotonicNanos(const Clock& clock);

    static bool selfCheck();

private:
    static constexpr int kLevelSlots = 24;
    static constexpr std::uint64_t kBucketNanos = 25'000'000;
    static constexpr std::int64_t kCompactAfterSamples = 48000;

    std::vector<float> q_;
    std::int64_t head_ = 0;
    bool playing_ = false;
    mutable std::mutex lock_;
    const std::int64_t prime_;
    const std::int64_t maxWaitingSamples_;
    std::array<float, kLevelSlots> levels_{};
    std::array<std::uint64_t, kLevelSlots> levelAt_{};
    int li_ = 0;
    const std::shared_ptr<const Clock> clock_;
};

}  // namespace norvex
