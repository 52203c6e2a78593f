#pragma once

#include "platform/pulse/SystemCapture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace norvex::test {

// System capture with a scripted status per step and scripted rates; records the steps it met and
// lets the test deliver buffers and fire the rate listener.
class FakeSystemCapture final : public SystemCapture {
public:
    std::map<std::string, int> failures;  // step name -> status
    AudioFormat tapFormat{48000, 2, SampleType::Float32, true, false};
    std::string outputUid = "speaker";
    double deviceRateHz = 48000;
    double outputRateHz = 48000;
    std::vector<std::string> steps;
    std::optional<int> excludedProcessId;
    int bufferFrames = 0;
    AudioFormat attachedFormat;
    bool stopped = false;
    // Runs as a stop begins: a real device takes a round trip to the sound server to stop, and the
    // rest of the recorder goes on meanwhile.
    std::function<void()> whileStopping;

    int createTap(std::optional<int> excluded) override
    {
        excludedProcessId = excluded;
        return step("createTap");
    }
    int readTapFormat(AudioFormat& format) override
    {
        format = tapFormat;
        return step("readTapFormat");
    }
    int findOutputDevice(std::string& deviceId) override
    {
        deviceId = outputUid;
        return step("findOutputDevice");
    }
    int readOutputDevice(const std::string&, std::string& uid) override
    {
        uid = outputUid;
        return step("readOutputDevice");
    }
    int createCaptureDevice(const std::string&) override { return step("createCaptureDevice"); }
    double captureDeviceRateHz() override { return deviceRateHz; }
    double outputDeviceRateHz() override { return outputRateHz; }
    void setOnRateChange(std::function<void()> onRateChange) override { onRateChange_ = std::move(onRateChange); }
    void setBufferFrames(int frames) override { bufferFrames = frames; }
    int attach(const AudioFormat& format, OnBuffer onBuffer) override
    {
        attachedFormat = format;
        onBuffer_ = std::move(onBuffer);
        return step("attach");
    }
    int startCapture() override { return step("startCapture"); }
    void stop() override
    {
        if (whileStopping) whileStopping();
        stopped = true;
        steps.push_back("stop");
        onBuffer_ = nullptr;
    }

    void deliver(const std::vector<float>& interleaved)
    {
        if (!onBuffer_) return;
        const int channels = attachedFormat.channelCount;
        const int frames = static_cast<int>(interleaved.size()) / channels;
        onBuffer_(AudioBufferView::interleavedBlock(interleaved.data(), frames, channels), 0);
    }
    void fireRateChange()
    {
        if (onRateChange_) onRateChange_();
    }

private:
    int step(const std::string& name)
    {
        steps.push_back(name);
        const auto found = failures.find(name);
        return found == failures.end() ? 0 : found->second;
    }

    OnBuffer onBuffer_;
    std::function<void()> onRateChange_;
};

}  // namespace norvex::test
