#pragma once

#include "platform/pulse/AudioFormat.h"

#include <functional>
#include <optional>
#include <string>

namespace norvex {

// Records the default microphone in its own format. A capture object is started once and then
// stopped; a new capture start makes a new object.
class MicrophoneCapture {
public:
    // Backend thread ("norvex.pulse"): one recorded buffer, valid only during the call.
    using OnBuffer = std::function<void(const AudioBufferView& buffer, CaptureTimeNs capturedAtNs)>;

    virtual ~MicrophoneCapture() = default;

    // Caller's thread. The format in which the default source can be read (its own rate and
    // channels); throws std::runtime_error with the reason when it cannot be read or is no
    // microphone (the monitor of an output).
    virtual AudioFormat inputFormat() = 0;

    // Caller's thread. Starts recording in `format` in buffers of at most `framesPerBuffer` frames.
    // Returns an error text when the recording does not start (nothing runs then).
    virtual std::optional<std::string> start(const AudioFormat& format, int framesPerBuffer, OnBuffer onBuffer) = 0;

    // Caller's thread. After it returns no buffer is delivered any more. Safe to call twice.
    virtual void stop() = 0;
};

}  // namespace norvex
