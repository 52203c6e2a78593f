#pragma once

// Private to the PulseAudio backend.

#include "platform/pulse/AudioFormat.h"

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

class PulseConnection;

// One float32 record stream. Made, connected and destroyed under the connection's lock; its data
// arrives on the pulse thread.
class PulseRecordStream {
public:
    // Pulse thread, lock held: whole frames, interleaved, valid only during the call.
    using OnData = std::function<void(const float* data, int frameCount, CaptureTimeNs capturedAtNs)>;
    // Pulse thread, lock held: the stream failed or was ended by the server.
    using OnEnded = std::function<void()>;

    PulseRecordStream(PulseConnection& connection, const char* name, double rateHz, int channelCount, OnData onData,
                      OnEnded onEnded = {});
    ~PulseRecordStream();
    PulseRecordStream(const PulseRecordStream&) = delete;
    PulseRecordStream& operator=(const PulseRecordStream&) = delete;

    // False when the server refused the format.
    bool valid() const { return stream_ != nullptr; }
    // Starts recording from `device` (nullptr: the default source), in fragments of
    // `fragmentFrames`; `sinkInput` limits it to what that one playback stream plays. Returns 0 or
    // a negative error code; the stream becomes ready later (see waitReady).
    int connect(const char* device, int fragmentFrames, std::optional<std::uint32_t> sinkInput = std::nullopt);
    // Not on the pulse thread: waits until the stream records or fails; 0 or a negative code.
    int waitReady();
    double rateHz() const { return rateHz_; }
    int channelCount() const { return channelCount_; }

private:
    void onReadable(std::size_t byteCount);
    void deliver(const float* data, std::size_t frameCount);
    void onStateChanged();

    PulseConnection& connection_;
    pa_stream* stream_ = nullptr;
    double rateHz_;
    int channelCount_;
    OnData onData_;
    OnEnded onEnded_;
    std::vector<std::uint8_t> partial_;  // bytes of an unfinished frame and what followed it
    bool ended_ = false;
};

}  // namespace norvex
