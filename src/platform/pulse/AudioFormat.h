#pragma once

#include <cstdint>
#include <vector>

namespace norvex {

// The sample types a backend can report; only Float32 can be converted.
enum class SampleType { Float32, Int16, Int32, Other };

// The format in which a device's buffers are read.
struct AudioFormat {
    double sampleRateHz = 0;
    int channelCount = 0;
    SampleType sampleType = SampleType::Float32;
    bool interleaved = true;
    // Channels are plain numbered inputs without speaker positions (PulseAudio "aux" channels).
    bool discrete = false;

    bool operator==(const AudioFormat&) const = default;
};

// One buffer of float audio, not owned: either one interleaved block with `strideFloats` floats
// from one frame to the next, or one block per channel.
struct AudioBufferView {
    int frameCount = 0;
    int channelCount = 0;
    bool interleaved = true;
    const float* interleavedData = nullptr;
    int strideFloats = 0;
    std::vector<const float*> planes;

    bool hasData() const { return interleaved ? interleavedData != nullptr : !planes.empty(); }

    static AudioBufferView interleavedBlock(const float* data, int frameCount, int channelCount)
    {
        AudioBufferView view;
        view.frameCount = frameCount;
        view.channelCount = channelCount;
        view.interleaved = true;
        view.interleavedData = data;
        view.strideFloats = channelCount;
        return view;
    }
};

// A delivered buffer's capture time: the monotonic clock in nanoseconds when its first frame was
// recorded, as far as the server tells.
using CaptureTimeNs = std::int64_t;

}  // namespace norvex
