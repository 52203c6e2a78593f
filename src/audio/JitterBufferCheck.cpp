// The jitter buffer's built-in check, run by "--selfcheck".
#include "audio/CheckReport.h"
#include "audio/JitterBuffer.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvex {

namespace {

// True when every sample equals `value`, and true for an empty vector.
bool all(const std::vector<float>& area, float value)
{
    return std::all_of(area.begin(), area.end(), [value](float sample) { return sample == value; });
}

void pushOnes(JitterBuffer& buffer, size_t count, float value = 1.0f)
{
    const std::vector<float> samples(count, value);
    buffer.push(samples);
}

}  // namespace

bool JitterBuffer::selfCheck()
{
    constexpr std::int64_t kRoomy = 1000;  // more than any case queues
    CheckReport report;
    // Filled with 9.0 so any sample a pull fails to write shows as neither silence nor played
    // audio.
    std::vector<float> out(50, 9.0f);
    const auto pull50 = [&out](JitterBuffer& buffer) { buffer.pull(50, out.data()); };

    // Prime 100 with 60 queued: below the prime, so the pull yields silence.
    JitterBuffer buffer(100, kRoomy);
    pushOnes(buffer, 60);
    pull50(buffer);
    report.expect(all(out, 0.0f), "silence until primed");

    // 120 now wait, reaching the prime; 50 of them play.
    pushOnes(buffer, 60);
    pull50(buffer);
    report.expect(all(out, 1.0f), "plays once primed");

    // 70 remain: the next pull plays 50, the one after plays 20 and fills indices 20 to 49 with
    // silence, which also stops playback.
    pull50(buffer);
    pull50(buffer);
    report.expect(out[19] == 1.0f && out[20] == 0.0f && out[49] == 0.0f, "underrun inserts silence");

    // 30 queued after the underrun is below the prime of 100, so silence again.
    pushOnes(buffer, 30);
    pull50(buffer);
    report.expect(out[0] == 0.0f, "re-primes after an underrun");

    // `release` starts playback with 30 waiting; they fill indices 0 to 29.
    buffer.release();
    pull50(buffer);
    report.expect(out[0] == 1.0f && out[29] == 1.0f && out[30] == 0.0f, "release plays the tail");

    pushOnes(buffer, 500);
    buffer.flush();
    pull50(buffer);
    bool drained = false;
    {
        // Reads private state under the buffer's own lock to confirm nothing is left queued.
        std::lock_guard<std::mutex> guard(buffer.lock_);
        drained = buffer.head_ == static_cast<std::int64_t>(buffer.q_.size());
    }
    report.expect(all(out, 0.0f) && drained, "flush drops all and stops");

    SystemClock clock;
    // Prime 1, so a single pushed sample would start playback.
    JitterBuffer metered(1, kRoomy);
    report.expect(metered.recentLevel(0.3, 0.5, monotonicNanos(clock)) == 0.0f, "no level before anything plays");

    pushOnes(metered, 50, 0.5f);
    metered.release();
    pull50(metered);
    // Further pulls of an empty buffer record level 0, which cannot lower the 0.5 already kept,
    // since a bucket takes the maximum and older slots stay in the ring.
    for (int i = 0; i < 200; ++i) metered.pull(1, out.data());
    const std::uint64_t y = monotonicNanos(clock);
    const float level0 = metered.recentLevel(0.3, 0.5, y);
    // About 0.4 s after the last stamp the weight is about 0.5, so about 0.25; the 0.02 tolerance
    // allows for the real time that passed before `y` was read; at 0.6 s the level is past 0.5 s
    // and gone.
    const float level1 = metered.recentLevel(0.3, 0.5, y + 400'000'000);
    const float level2 = metered.recentLevel(0.3, 0.5, y + 600'000'000);
    report.expect(std::fabs(level0 - 0.5f) <= 0.0001f && std::fabs(level1 - 0.25f) <= 0.02f && level2 == 0.0f,
                  "recent level: loudest, fading after 300 ms, gone at 500 ms (" + shortestFloat(level0) + " " +
                      shortestFloat(level1) + " " + shortestFloat(level2) + ")");

    return report.finish("FAIL jitter buffer: ");
}

}  // namespace norvex
