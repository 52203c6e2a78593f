#pragma once

#include "audio/FrameSink.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace norvex {

// Held audio before a session exists: time-stamped chunks of 16-bit mono PCM, oldest first, capped
// in seconds, handed out again joined up to a byte limit. A value without a lock of its own.
struct PreRoll {
    using WallTime = std::chrono::system_clock::time_point;

    struct Batch {
        Bytes data;      // 16-bit little-endian mono PCM at RATE
        WallTime start;  // when its first sample was heard
    };

    std::deque<Batch> batches;  // oldest first
    std::int64_t bytes = 0;     // sum of the batches' sizes
    std::int64_t dropped = 0;   // bytes removed by the cap since creation

    // Two bytes a sample at RATE: 48000. The unit of every figure in seconds of held audio.
    static std::int64_t bytesPerSecond();

    // Appends one batch, then drops the oldest while over `capSeconds` and more than one is held.
    void append(Bytes data, WallTime start, std::int64_t capSeconds);

    // Removes the oldest batch (whole, even above the limit) joined with the following batches that
    // fit under `limitBytes`; none when empty.
    std::optional<Batch> pop(std::int64_t limitBytes);

    // Puts a popped batch back in front, as the oldest.
    void restore(Batch batch);
};

}  // namespace norvex
