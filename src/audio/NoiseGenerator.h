#pragma once

#include <cstdint>

namespace norvex {

// Reproducible uniform noise for the built-in checks: a 32-bit linear congruential generator.
class NoiseGenerator {
public:
    explicit NoiseGenerator(std::uint32_t seed) : state_(seed) {}

    // Next sample in [-amplitude, amplitude).
    float next(float amplitude)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (static_cast<float>(state_ >> 8) * 0x1p-24f * 2.0f - 1.0f) * amplitude;
    }

    template <typename Samples>
    void fill(Samples& samples, float amplitude)
    {
        for (auto& sample : samples) sample = next(amplitude);
    }

private:
    std::uint32_t state_;
};

}  // namespace norvex
