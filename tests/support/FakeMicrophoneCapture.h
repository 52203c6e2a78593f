#pragma once

#include "platform/pulse/MicrophoneCapture.h"

#include <stdexcept>
#include <vector>

namespace norvex::test {

// A microphone with a scripted format; the test delivers buffers by hand.
class FakeMicrophoneCapture final : public MicrophoneCapture {
public:
    AudioFormat format{48000, 2, SampleType::Float32, true, false};
    std::optional<std::string> unreadable;    // inputFormat() throws this
    std::optional<std::string> startFailure;  // start() returns this
    int framesPerBuffer = 0;
    bool started = false;
    bool stopped = false;

    AudioFormat inputFormat() override
    {
        if (unreadable) throw std::runtime_error(*unreadable);
        return format;
    }
    std::optional<std::string> start(const AudioFormat& startFormat, int frames, OnBuffer onBuffer) override
    {
        if (startFailure) return startFailure;
        started = true;
        format = startFormat;
        framesPerBuffer = frames;
        onBuffer_ = std::move(onBuffer);
        return std::nullopt;
    }
    void stop() override
    {
        stopped = true;
        onBuffer_ = nullptr;
    }

    // Delivers interleaved frames as the backend thread would.
    void deliver(const std::vector<float>& interleaved)
    {
        if (!onBuffer_) return;
        const int frames = static_cast<int>(interleaved.size()) / format.channelCount;
        onBuffer_(AudioBufferView::interleavedBlock(interleaved.data(), frames, format.channelCount), 0);
    }

private:
    OnBuffer onBuffer_;
};

}  // namespace norvex::test
