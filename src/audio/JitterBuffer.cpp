/*
 * Buffers mono samples between a producer that pushes bursts and a consumer that pulls fixed
 * counts, all under `lock_`. Samples are appended to `q_` and read from `head_`, so a pull moves
 * an index instead of shifting the vector; the vector is cleared when drained or compacted once
 * more than 48000 consumed samples sit in front. `playing_` gates output: it turns on when
 * `prime_` samples wait or on `release`, and off on any underrun, so each restart primes again.
 * Each pull stores its RMS in a ring of 24 slots, one per 25 ms bucket, which `recentLevel` reads
 * back with a fade.
 */
#include "audio/JitterBuffer.h"

#include <algorithm>
#include <cmath>

namespace norvex {

JitterBuffer::JitterBuffer(std::int64_t prime, std::int64_t maxWaitingSamples, std::shared_ptr<const Clock> clock)
    : prime_(prime), maxWaitingSamples_(maxWaitingSamples), clock_(std::move(clock))
{
}

std::uint64_t JitterBuffer::monotonicNanos(const Clock& clock)
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(clock.monotonicNow().time_since_epoch()).count());
}

std::int64_t JitterBuffer::push(std::span<const float> samples)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A site that sends faster than it plays must not grow the queue without end: what comes
    // beyond the bound is dropped, what already waits plays on.
    const std::int64_t waiting = static_cast<std::int64_t>(q_.size()) - head_;
    // Room is the bound minus what still waits, clamped to what was offered: with a bound of 1000,
    // 900 waiting and 300 pushed, 100 are queued and 200 are reported dropped; with no room
    // nothing is queued.
    const std::int64_t taken = std::clamp<std::int64_t>(maxWaitingSamples_ - waiting, 0, std::ssize(samples));
    q_.insert(q_.end(), samples.begin(), samples.begin() + taken);
    return std::ssize(samples) - taken;
}

void JitterBuffer::pull(std::int64_t sampleCount, float* into)
{
    const std::int64_t n = std::max<std::int64_t>(0, sampleCount);
    const std::uint64_t now = monotonicNanos(*clock_);
    std::lock_guard<std::mutex> guard(lock_);
    const auto waiting = static_cast<std::int64_t>(q_.size()) - head_;
    std::int64_t copied = 0;
    // Playback only starts once the prime is reached, so a trickle below it yields silence however
    // long it waits.
    if (!playing_ && waiting >= prime_) playing_ = true;
    if (playing_) {
        copied = std::min(waiting, n);
        std::copy_n(q_.begin() + head_, copied, into);
        head_ += copied;
        if (head_ == static_cast<std::int64_t>(q_.size())) {
            q_.clear();  // keeps the storage: the render thread must not allocate
            head_ = 0;
        } else if (head_ > kCompactAfterSamples) {
            q_.erase(q_.begin(), q_.begin() + head_);
            head_ = 0;
        }
        // An underrun stops playback, so the samples pushed next are held until they reach the
        // prime again.
        if (waiting < n) playing_ = false;
    }
    std::fill(into + copied, into + n, 0.0f);

    float sumOfSquares = 0;
    for (std::int64_t i = 0; i < copied; ++i) sumOfSquares += into[i] * into[i];
    // Divided by the requested count, not by what was copied, so inserted silence lowers the
    // level: 25 samples of 1.0 in a 50-sample pull give sqrt(0.5), about 0.707.
    const float level = n < 1 ? 0.0f : std::sqrt(sumOfSquares / static_cast<float>(n));

    // A pull in the same 25 ms bucket as the current slot keeps the larger level; a pull in a new
    // bucket advances the ring and overwrites the oldest slot.
    if (now / kBucketNanos == levelAt_[li_] / kBucketNanos) {
        levels_[li_] = std::max(levels_[li_], level);
    } else {
        li_ = (li_ + 1) % kLevelSlots;
        levels_[li_] = level;
    }
    levelAt_[li_] = now;
}

void JitterBuffer::release()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Only takes effect when something waits; an empty buffer stays stopped.
    if (head_ < static_cast<std::int64_t>(q_.size())) playing_ = true;
}

void JitterBuffer::flush()
{
    std::lock_guard<std::mutex> guard(lock_);
    q_.clear();
    head_ = 0;
    playing_ = false;
}

float JitterBuffer::recentLevel(double fullSeconds, double goneSeconds, std::uint64_t nowNanos) const
{
    std::lock_guard<std::mutex> guard(lock_);
    float loudest = 0;
    for (int i = 0; i < kLevelSlots; ++i) {
        // A zero stamp marks a slot never written; a stamp later than `nowNanos` is skipped so the
        // unsigned age below cannot wrap.
        if (levelAt_[i] == 0 || levelAt_[i] > nowNanos) continue;
        const double ageSeconds = static_cast<double>(nowNanos - levelAt_[i]) / 1e9;
        double weight = 0;
        if (ageSeconds <= fullSeconds) {
            weight = 1;
        } else if (ageSeconds < goneSeconds) {
            // Linear fade between the two ages: with 0.3 and 0.5 s, a level 0.4 s old counts half.
            weight = (goneSeconds - ageSeconds) / (goneSeconds - fullSeconds);
        }
        loudest = std::max(loudest, static_cast<float>(weight) * levels_[i]);
    }
    // The loudest weighted slot, not a sum, so many quiet pulls never add up to a loud one.
    return loudest;
}

}  // namespace norvex
