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
    float sumOfSquares = 0.0f;
    for (float sample : samples) sumOfSquares += sample * sample;
    return std::sqrt(sumOfSquares / static_cast<float>(samples.size()));
}

}  // namespace norvex
