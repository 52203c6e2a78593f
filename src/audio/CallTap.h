#pragma once

#include "audio/Resampler.h"
#include "platform/pulse/AudioDevices.h"
#include "platform/pulse/SystemCapture.h"
#include "util/Scheduler.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace norvex {

// Everything the computer plays except this process's own playback, converted to mono at RATE.
// Made fresh for every capture start (own it by std::shared_ptr), started once, then stopped.
class CallTap : public std::enable_shared_from_this<CallTap> {
public:
    // Tap queue ("norvex.tap"): one device buffer's converted samples, possibly none.
    using OnSamples = std::function<void(std::vector<float> samples)>;

    // `queue` is the tap's serial queue "norvex.tap"; `mainQueue` delivers onFormatChange.
    CallTap(std::unique_ptr<SystemCapture> device, AudioDevices& devices, std::shared_ptr<Scheduler> queue,
            Scheduler& mainQueue);
    // Any thread but the tap queue.
    ~CallTap();

    // Main thread (or the probe's). Throws Failure at the first step that fails; the caller then
    // calls stop() to release what was made.
    void start(OnSamples onSamples);
    // Main thread (or the probe's). Safe on a tap that never started or already stopped.
    void stop();

    // Main thread; written only by start().
    bool excludesSelf() const { return excludesSelf_; }
    // Any thread: device frames received so far.
    std::int64_t rawFrames() const { return rawFrames_.load(); }
    // Any thread but the backend's: the capture device's current rate, 0 when unknown.
    double captureDeviceRateHz() { return device_->captureDeviceRateHz(); }

    // Set before start(); called on the main queue when the capture device's rate changes.
    std::function<void()> onFormatChange;

    // Whether the default output plays into headphones: Bluetooth, or a built-in output's
    // headphone port. Any thread but the backend's.
    static bool outputIsHeadphones(AudioDevices& devices);

private:
    // Where the device's buffers are handled: tap queue.
    void handle(const std::vector<float>& interleaved, int frameCount);
    bool setRate(double rateHz);

    std::unique_ptr<SystemCapture> device_;
    AudioDevices& devices_;
    std::shared_ptr<Scheduler> queue_;
    Scheduler& mainQueue_;
    OnSamples onSamples_;
    bool excludesSelf_ = false;
    AudioFormat base_;
    // Tap queue only while running (start() sets them before anything is delivered).
    std::unique_ptr<Resampler> resampler_;
    std::optional<AudioFormat> format_;
    std::int64_t sinceCheck_ = 0;
    std::atomic<std::int64_t> rawFrames_{0};
    std::atomic<bool> running_{false};
    const std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace norvex
