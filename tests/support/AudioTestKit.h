#pragma once

#include "util/Log.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

namespace norvex::test {

// `frameCount` frames of a sine, the same value in every channel, interleaved; `startFrame` keeps
// the phase running across buffers.
inline std::vector<float> sineFrames(double frequencyHz, double rateHz, float amplitude, int frameCount,
                                     int channelCount = 1, long long startFrame = 0)
{
    std::vector<float> samples(static_cast<std::size_t>(frameCount) * channelCount);
    for (int i = 0; i < frameCount; ++i) {
        const double phase = 2.0 * std::numbers::pi * frequencyHz * static_cast<double>(startFrame + i) / rateHz;
        for (int j = 0; j < channelCount; ++j)
            samples[static_cast<std::size_t>(i) * channelCount + j] = amplitude * static_cast<float>(std::sin(phase));
    }
    return samples;
}

inline double rmsOf(const std::vector<float>& samples, std::size_t from = 0)
{
    if (samples.size() <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < samples.size(); ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(samples.size() - from));
}

// The amplitude of `frequencyHz` in `samples` (a single-bin Fourier transform).
inline double toneAmplitude(const std::vector<float>& samples, double frequencyHz, double rateHz)
{
    if (samples.empty()) return 0;
    double re = 0;
    double im = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * frequencyHz * static_cast<double>(i) / rateHz;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(samples.size());
}

}  // namespace norvex::test
