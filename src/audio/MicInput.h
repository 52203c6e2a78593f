#pragma once

#include "audio/Resampler.h"
#include "platform/pulse/MicrophoneCapture.h"

#include <functional>
#include <memory>
#include <vector>

namespace norvex {

// The default microphone, converted to mono at RATE. Made fresh for every capture start, started
// once, stopped by its owner and then dropped.
class MicInput {
public:
    // Capture thread ("norvex.pulse"): one buffer's converted samples, possibly none; must only
    // hand them on.
    using OnSamples = std::function<void(std::vector<float> samples)>;

    explicit MicInput(std::unique_ptr<MicrophoneCapture> engine);
    ~MicInput();

    // Caller's thread (main, or the probe's). Throws Failure "unsupported microphone format" when
    // the input cannot be converted (before logging anything), and std::runtime_error with the
    // server's reason when the microphone cannot be read or recorded.
    void start(OnSamples onSamples);
    // Caller's thread. Stops the recording; no samples arrive after it returns.
    void stop();

    MicrophoneCapture& engine() { return *engine_; }

private:
    std::unique_ptr<MicrophoneCapture> engine_;
    std::unique_ptr<Resampler> resampler_;
};

}  // namespace norvex
