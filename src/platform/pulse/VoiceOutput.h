#pragma once

#include "platform/pulse/AudioFormat.h"

#include <functional>
#include <optional>
#include <string>

namespace norvex {

// A playback stream on the default output that pulls its samples. Calls come from one thread at a
// time (the voice player's queue).
class VoiceOutput {
public:
    // Render thread ("norvex.pulse"): fill `frameCount` frames at `out`; must not block.
    using Render = std::function<void(float* out, int frameCount)>;

    virtual ~VoiceOutput() = default;

    // Sets the playback format and the render callback; done once.
    virtual void attach(const AudioFormat& format, Render render) = 0;
    virtual bool isRunning() = 0;
    // Starts playing; returns an error text when it cannot.
    virtual std::optional<std::string> start() = 0;
    virtual void stop() = 0;
    // Backend thread: called after the output was moved, lost or its server came back, after which
    // playback may have stopped.
    virtual void setOnConfigurationChange(std::function<void()> onChange) = 0;
};

}  // namespace norvex
