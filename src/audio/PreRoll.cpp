/*
 * Keeps held PCM as a deque of time-stamped batches with a running byte total. append() trims the
 * oldest batches to a cap in seconds, and pop() hands batches back joined up to a byte limit.
 * restore() puts a popped batch back at the front, so a failed send loses nothing.
 */
#include "audio/PreRoll.h"

#include "util/ProcessConstants.h"

namespace norvex {

std::int64_t PreRoll::bytesPerSecond()
{
    static const std::int64_t value = static_cast<std::int64_t>(RATE) * 2;
    return value;
}

void PreRoll::append(Bytes data, WallTime start, std::int64_t capSeconds)
{
    bytes += static_cast<std::int64_t>(data.size());
    batches.push_back(Batch{std::move(data), start});
    const std::int64_t capBytes = capSeconds * bytesPerSecond();
    // Requiring two batches keeps the newest one whole even when it alone exceeds the cap. With
    // five one-second batches and a 3 s cap, the first two are dropped.
    while (bytes > capBytes && batches.size() >= 2) {
        const auto size = static_cast<std::int64_t>(batches.front().data.size());
        batches.pop_front();
        bytes -= size;
        dropped += size;
    }
}

std::optional<PreRoll::Batch> PreRoll::pop(std::int64_t limitBytes)
{
    if (batches.empty()) return std::nullopt;
    Batch result = std::move(batches.front());
    batches.pop_front();
    bytes -= static_cast<std::int64_t>(result.data.size());
    // Joining stops at the first batch that would push the result past the limit, so with a limit
    // of 0 each pop returns exactly one batch.
    while (!batches.empty() &&
           static_cast<std::int64_t>(result.data.size() + batches.front().data.size()) <= limitBytes) {
        const Bytes& next = batches.front().data;
        result.data.insert(result.data.end(), next.begin(), next.end());
        bytes -= static_cast<std::int64_t>(next.size());
        batches.pop_front();
    }
    return result;
}

void PreRoll::restore(Batch batch)
{
    bytes += static_cast<std::int64_t>(batch.data.size());
    batches.push_front(std::move(batch));
}

}  // namespace norvex
