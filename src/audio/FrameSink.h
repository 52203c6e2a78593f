#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace norvex {

using Bytes = std::vector<std::uint8_t>;

// Where held and live audio leave the engine: the session link implements it.
class FrameSink {
public:
    virtual ~FrameSink() = default;

    // Mixer queue, under the pre-roll buffer's lock: one live frame (normally 3840 bytes). Returns
    // promptly, never calls back into the pre-roll buffer, and may drop the frame.
    virtual void send(const Bytes& frame) = 0;

    // Pre-roll drain, no lock held: one held chunk. `done` runs exactly once, on any thread (also
    // inside this call), with whether the chunk reached the transport.
    virtual void sendBuffered(Bytes chunk, std::function<void(bool)> done) = 0;

    // Pre-roll drain, no lock held, once per hand-over before the first chunk: whole seconds of
    // held audio (1...300) and the age in milliseconds of its oldest sample.
    virtual void announce(std::int64_t preroll, std::int64_t agoMs) = 0;
};

}  // namespace norvex
