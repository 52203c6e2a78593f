#pragma once

#include <cmath>
#include <span>

namespace norvex {

// Above this RMS level a signal counts as audible.
inline constexpr float kAudibleLevel = 0.003f;

// RMS of samples in the range -1...1, summed in 32-bit float; 0 for no samples.
inline float rmsLevel(std::span<const float> samples)
{
    if (samples.empty()) return 0.0f;
    // Eight running sums the compiler can keep in one vector register: a single sum would make
    // every addition wait for the previous one.
    constexpr size_t kLanes = 8;
    float lanes[kLanes] = {};
    const size_t whole = samples.size() / kLanes * kLanes;
    for (size_t i = 0; i < whole; i += kLanes) {
        for (size_t lane = 0; lane < kLanes; ++lane) lanes[lane] += samples[i + lane] * samples[i + lane];
    }
    float sumOfSquares = 0.0f;
    for (float lane : lanes) sumOfSquares += lane;
    for (size_t i = whole; i < samples.size(); ++i) sumOfSquares += samples[i] * samples[i];
    return std::sqrt(sumOfSquares / static_cast<float>(samples.size()));
}

// The largest magnitude among `samples`, or `peak` when that is larger.
inline float peakLevel(std::span<const float> samples, float peak)
{
    constexpr size_t kLanes = 8;
    float lanes[kLanes] = {};
    const size_t whole = samples.size() / kLanes * kLanes;
    for (size_t i = 0; i < whole; i += kLanes) {
        for (size_t lane = 0; lane < kLanes; ++lane) {
            const float magnitude = std::fabs(samples[i + lane]);
            lanes[lane] = lanes[lane] < magnitude ? magnitude : lanes[lane];
        }
    }
    for (float lane : lanes) peak = peak < lane ? lane : peak;
    for (size_t i = whole; i < samples.size(); ++i) peak = peak < std::fabs(samples[i]) ? std::fabs(samples[i]) : peak;
    return peak;
}

}  // namespace norvex
