#pragma once

#include "platform/pulse/SystemCapture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace norvex {

class PulseConnection;
class PulseRecordStream;

// What every other process plays: one monitor stream per playback stream that is not the excluded
// process's, summed, clocked by a stream on the default sink's monitor so that silence keeps
// flowing when nothing plays. Streams that start or end while capturing are followed.
class PulseSystemCapture final : public SystemCapture {
public:
    explicit PulseSystemCapture(std::shared_ptr<PulseConnection> connection);
    ~PulseSystemCapture() override;

    int createTap(std::optional<int> excludedProcessId) override;
    int readTapFormat(AudioFormat& format) override;
    int findOutputDevice(std::string& deviceId) override;
    int readOutputDevice(const std::string& deviceId, std::string& uid) override;
    int createCaptureDevice(const std::string& uid) override;
    double captureDeviceRateHz() override;
    double outputDeviceRateHz() override;
    void setOnRateChange(std::function<void()> onRateChange) override;
    void setBufferFrames(int frames) override;
    int attach(const AudioFormat& format, OnBuffer onBuffer) override;
    int startCapture() override;
    void stop() override;

private:
    struct Input {
        std::unique_ptr<PulseRecordStream> stream;
        std::uint32_t sink = 0;
        std::vector<float> fifo;
        bool primed = false;
    };

    // Pulse thread, lock held.
    void onClock(int frameCount, CaptureTimeNs capturedAtNs);
    void onStreamEvent(std::uint32_t type, std::uint32_t index);
    void follow(std::uint32_t sinkInput);
    void addInput(std::uint32_t sinkInput, std::uint32_t sink, const std::string& monitorSource);
    bool excluded(const std::map<std::string, std::string>& properties) const;

    std::shared_ptr<PulseConnection> connection_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<int> excludedProcessId_;
    double sinkRateHz_ = 0;
    std::string monitorSource_;
    int bufferFrames_ = 4096;
    AudioFormat format_;
    OnBuffer onBuffer_;
    std::function<void()> onRateChange_;
    std::unique_ptr<PulseRecordStream> clock_;
    std::map<std::uint32_t, Input> inputs_;
    std::vector<float> mix_;
    int listenerId_ = 0;
};

}  // namespace norvex
