#pragma once

#include "platform/pulse/AudioFormat.h"

#include <memory>
#include <vector>

struct soxr;

namespace norvex {

// Converts float audio of any rate and channel count to mono at RATE, one buffer at a time. The
// converter runs as a stream: its filter state and any input it has not used yet carry over to the
// next buffer, so consecutive buffers join without a seam.
class Resampler {
public:
    // Nothing when the input is not 32-bit float or no converter can be made for its rate.
    static std::unique_ptr<Resampler> from(const AudioFormat& input);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // One buffer of the input's format; an empty list for an empty buffer or on any failure.
    std::vector<float> convert(const AudioBufferView& buffer);

    // Feeds a 0.1-amplitude sine through three input shapes and checks the peaks; prints one line
    // to standard output when it fails.
    static bool selfCheck();

private:
    Resampler(double inputRateHz, soxr* converter);

    const double inputRateHz_;
    soxr* const converter_;
    std::vector<float> mono_;  // unused input first, then this buffer's averaged frames
};

}  // namespace norvex
