#pragma once

#include <atomic>
#include <span>
#include <string>
#include <vector>

namespace norvex {

// Decides per frame whether the microphone carries the owner or the room, or only the echo of the
// call and of the voice agent, and ramps the microphone's gain between 0 and 1 accordingly.
class EchoGate {
public:
    // False passes everything. Written by the main thread, read on the mixer queue.
    std::atomic<bool> enabled{true};

    // Mixer queue only. Scales `mic` into `gated` (resized to the microphone's length).
    void apply(std::span<const float> call, std::span<const float> mic, float agent, std::vector<float>& gated);
    std::vector<float> apply(std::span<const float> call, std::span<const float> mic, float agent);

    // Mixer queue only. The learned ratio of microphone to call level when the microphone hears
    // only the call.
    float coupling() const { return coupling_; }

    // The "--selftest" command: prints its verdict and ends the process, 0 on a pass.
    [[noreturn]] static void selfTest();

    struct SelfTestResult {
        bool passed = false;
        std::string line;
    };
    // selfTest() without printing or exiting.
    static SelfTestResult runSelfTest();

    // True when the gate closes on the voice agent's echo and opens for the owner over it; prints
    // a line starting "FAIL" otherwise.
    static bool agentCheck();

private:
    float coupling_ = 0.3f;
    float gain_ = 1.0f;
    float prevCall_ = 0.0f;
    int hold_ = 0;
};

}  // namespace norvex
