#pragma once

#include "platform/pulse/MicrophoneCapture.h"

#include <memory>
#include <string>

namespace norvex {

class PulseConnection;
class PulseRecordStream;

// The default source, recorded in float32 at its own rate and channel count; never an output's
// monitor.
class PulseMicrophoneCapture final : public MicrophoneCapture {
public:
    explicit PulseMicrophoneCapture(std::shared_ptr<PulseConnection> connection);
    ~PulseMicrophoneCapture() override;

    AudioFormat inputFormat() override;
    std::optional<std::string> start(const AudioFormat& format, int framesPerBuffer, OnBuffer onBuffer) override;
    void stop() override;

private:
    std::shared_ptr<PulseConnection> connection_;
    std::string sourceName_;
    std::unique_ptr<PulseRecordStream> stream_;
};

}  // namespace norvex
