/*
 * Signal helpers for audio tests. sineFrames builds interleaved test tones, pcm16ToFloat turns raw
 * 16-bit PCM into floats, and rmsOf, toneAmplitude and loudestTone measure the result. A test can
 * generate a tone, run it through the code under test, and compare the measured amplitude at that
 * frequency with the amplitude it sent.
 */
#pragma once

#include "util/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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
        // The phase comes from the absolute frame number, so a buffer that starts at startFrame
        // continues exactly where the previous buffer ended.
        const double phase = 2.0 * std::numbers::pi * frequencyHz * static_cast<double>(startFrame + i) / rateHz;
        for (int j = 0; j < channelCount; ++j)
            samples[static_cast<std::size_t>(i) * channelCount + j] = amplitude * static_cast<float>(std::sin(phase));
    }
    return samples;
}

inline double rmsOf(const std::vector<float>& samples, std::size_t from = 0)
{
    // Returns zero when no samples lie at or after `from`, which also avoids dividing by zero. For
    // a whole number of sine cycles, the result is about amplitude / √2.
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
    // Scaling by 2/N makes a sine of amplitude A at this frequency read close to A when the window
    // holds whole cycles. For example, amplitude 0.5 reads about 0.5.
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(samples.size());
}

// 16-bit little-endian PCM as floats.
inline std::vector<float> pcm16ToFloat(const std::string& bytes)
{
    // A trailing odd byte is ignored.
    std::vector<float> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The low byte comes first, and the cast to int16 restores the sign. For example, the
        // bytes 0x00 and 0x80 give -32768, which divides to -1.0.
        const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                     static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
        samples[i] = static_cast<float>(value) / 32768.0f;
    }
    return samples;
}

// The loudest amplitude of `frequencyHz` over half-second windows of `samples` at 24 kHz.
inline double loudestTone(const std::vector<float>& samples, double frequencyHz)
{
    double loudest = 0;
    // Windows of 12000 samples step by 6000, so each window overlaps the next by half. Fewer than
    // 12000 samples gives 0.
    for (std::size_t from = 0; from + 12000 <= samples.size(); from += 6000) {
        const std::vector<float> window(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                        samples.begin() + static_cast<std::ptrdiff_t>(from + 12000));
        loudest = std::max(loudest, toneAmplitude(window, frequencyHz, 24000));
    }
    return loudest;
}

}  // namespace norvex::test
