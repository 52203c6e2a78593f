#pragma once

#include "platform/pulse/AudioFormat.h"

#include <functional>
#include <optional>
#include <string>

namespace norvex {

// Captures everything the computer plays, except the streams of one process, as one stream of
// float audio clocked by the default output so silence keeps coming when nothing plays. The steps
// follow the order in which a call-audio start meets them; each returns 0 or a negative status.
// Used from one thread at a time (the caller's); a capture object is started once.
class SystemCapture {
public:
    // Backend thread ("norvex.pulse"): one buffer in the attached format, valid only during the call.
    using OnBuffer = std::function<void(const AudioBufferView& buffer, CaptureTimeNs capturedAtNs)>;

    virtual ~SystemCapture() = default;

    // Reaches the sound server and prepares to leave out the streams of `excludedProcessId`.
    virtual int createTap(std::optional<int> excludedProcessId) = 0;
    // The format of what the default output plays, as the capture can read it.
    virtual int readTapFormat(AudioFormat& format) = 0;
    // The default output device's identifier.
    virtual int findOutputDevice(std::string& deviceId) = 0;
    // Reads that device; `uid` is the name under which it can be captured.
    virtual int readOutputDevice(const std::string& deviceId, std::string& uid) = 0;
    // Sets up the capture on that device's monitor.
    virtual int createCaptureDevice(const std::string& uid) = 0;
    // The rate at which the capture device delivers now; 0 when it cannot be read.
    virtual double captureDeviceRateHz() = 0;
    // The default output's own rate, for the log; 0 when it cannot be read.
    virtual double outputDeviceRateHz() = 0;
    // Backend thread: called when the capture device's rate changes.
    virtual void setOnRateChange(std::function<void()> onRateChange) = 0;
    // A hint for the size of delivered buffers.
    virtual void setBufferFrames(int frames) = 0;
    // Fixes the delivery format (float, the device's layout, `format`'s rate) and the receiver.
    virtual int attach(const AudioFormat& format, OnBuffer onBuffer) = 0;
    // Starts delivering.
    virtual int startCapture() = 0;
    // Stops and releases everything made so far; after it returns nothing is delivered. Safe twice.
    virtual void stop() = 0;
};

}  // namespace norvex
