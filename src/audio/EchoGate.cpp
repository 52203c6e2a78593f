#include "audio/EchoGate.h"

#include "audio/AudioLevel.h"

#include <algorithm>
#include <cstdint>

namespace norvex {

namespace {

// The microphone must stand this far above the echo the coupling predicts to count as its own.
constexpr float kEchoMargin = 2.5f;
constexpr float kEchoOffset = 0.02f;
// Ratio of microphone to agent level above which the microphone carries more than the agent.
constexpr float kAgentRatio = 0.77f;
// Frames a closing vote is ignored after the microphone last stood out, plus one.
constexpr int kHoldFrames = 3;

}  // namespace

std::vector<float> EchoGate::apply(std::span<const float> call, std::span<const float> mic, float agent)
{
    std::vector<float> gated;
    apply(call, mic, agent, gated);
    return gated;
}

void EchoGate::apply(std::span<const float> call, std::span<const float> mic, float agent, std::vector<float>& gated)
{
    const float callLevel = rmsLevel(call);
    const float micLevel = rmsLevel(mic);
    const float ref = std::max(callLevel, prevCall_);
    prevCall_ = callLevel;
    const bool on = enabled.load(std::memory_order_relaxed);

    bool anyVote = false;
    bool allOwn = true;
    if (on && ref > kAudibleLevel) {
        const float ratio = micLevel / ref;
        if (agent <= kAudibleLevel && !mic.empty()) {
            if (ratio < coupling_) {
                coupling_ = 0.2f * ratio + 0.8f * coupling_;
            } else if (ratio < kEchoMargin * coupling_) {
                coupling_ = 0.03f * ratio + 0.97f * coupling_;
            }
        }
        anyVote = true;
        allOwn = allOwn && ratio > kEchoMargin * coupling_ + kEchoOffset;
    }
    if (on && agent > kAudibleLevel) {
        anyVote = true;
        allOwn = allOwn && micLevel / agent > kAgentRatio;
    }

    float target = 1.0f;
    if (!anyVote) {
        hold_ = 0;
    } else if (allOwn) {
        hold_ = kHoldFrames;
    } else if (hold_ > 1) {
        --hold_;
    } else {
        hold_ = 0;
        target = 0.0f;
    }

    // A 32-bit index converts to float in vector registers; a frame is far below its range.
    const auto n = static_cast<std::int32_t>(mic.size());
    gated.resize(mic.size());
    const float start = gain_;
    const float step = target - start;
    for (std::int32_t j = 0; j < n; ++j) {
        gated[j] = mic[j] * (static_cast<float>(j) * step / static_cast<float>(n) + start);
    }
    gain_ = target;
}

}  // namespace norvex
