// The echo gate's built-in checks on synthetic noise: "--selftest" and the voice-agent case of
// "--selfcheck".
#include "audio/AudioLevel.h"
#include "audio/EchoGate.h"
#include "audio/NoiseGenerator.h"
#include "util/NumberFormat.h"
#include "util/ProcessConstants.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace norvex {

namespace {

// Sums level(gated) / level(mic) over a scenario's frames, each divided by the frame count.
struct KeptRatio {
    // Running sums of per-frame levels, each pre-divided by the counted frame total so they end as
    // means.
    float gated = 0.0f;
    float mic = 0.0f;
    // Mean gated level over mean microphone level: 1 means the gate let everything through, 0 that
    // it removed everything.
    float result() const { return gated / mic; }
};

}  // namespace

// The three scenarios run in order on one gate, so the coupling learned from the echo-only phase
// is what the later two phases are judged with.
EchoGate::SelfTestResult EchoGate::runSelfTest()
{
    const auto frameLength = static_cast<size_t>(FRAME);
    NoiseGenerator noise(42);
    EchoGate gate;
    std::vector<float> call(frameLength);
    std::vector<float> previousCall(frameLength, 0.0f);
    std::vector<float> mic(frameLength);
    std::vector<float> gated;

    KeptRatio echoOnly;
    // 60 frames are run but only frames 20 to 59 are counted, each weighted 1/40, so the first 20
    // frames give the gate time to learn.
    for (int frame = 0; frame < 60; ++frame) {
        noise.fill(call, 0.1f);
        // The microphone hears 0.15 times the previous frame's call: a pure echo one frame late.
        for (size_t i = 0; i < frameLength; ++i) mic[i] = 0.15f * previousCall[i];
        gate.apply(call, mic, 0.0f, gated);
        if (frame >= 20) {
            echoOnly.gated += rmsLevel(gated) / 40.0f;
            echoOnly.mic += rmsLevel(mic) / 40.0f;
        }
        previousCall = call;
    }

    KeptRatio ownerOverCall;
    std::vector<float> owner(frameLength);
    for (int frame = 0; frame < 20; ++frame) {
        noise.fill(call, 0.1f);
        noise.fill(owner, 0.12f);
        // The owner's noise at 0.12 adds to the same late echo, and must pass through.
        for (size_t i = 0; i < frameLength; ++i) mic[i] = 0.15f * previousCall[i] + owner[i];
        gate.apply(call, mic, 0.0f, gated);
        ownerOverCall.gated += rmsLevel(gated) / 20.0f;
        ownerOverCall.mic += rmsLevel(mic) / 20.0f;
        previousCall = call;
    }

    KeptRatio callSilent;
    const std::vector<float> silence(frameLength, 0.0f);
    // With the call silent there is nothing to cancel, so the microphone should come through
    // nearly whole.
    for (int frame = 0; frame < 10; ++frame) {
        noise.fill(mic, 0.05f);
        gate.apply(silence, mic, 0.0f, gated);
        callSilent.gated += rmsLevel(gated) / 10.0f;
        callSilent.mic += rmsLevel(mic) / 10.0f;
    }

    const float result1 = echoOnly.result();
    const float result2 = ownerOverCall.result();
    const float result3 = callSilent.result();
    SelfTestResult result;
    // Passing needs under 5% of echo kept, over 90% of the owner over the call, and over 95% with
    // the call silent.
    result.passed = result1 < 0.05f && result2 > 0.9f && result3 > 0.95f;
    result.line = "kept — echo only: " + shortestFloat(result1) + " · you over the call: " + shortestFloat(result2) +
                  " · call silent: " + shortestFloat(result3) + " · coupling " + shortestFloat(gate.coupling_) + " → " +
                  (result.passed ? "PASS" : "FAIL");
    return result;
}

void EchoGate::selfTest()
{
    const SelfTestResult result = runSelfTest();
    std::fputs((result.line + "\n").c_str(), stdout);
    std::fflush(stdout);
    // Exit status 0 on pass and 1 on fail; stdout is flushed first because `std::exit` ends the
    // process here.
    std::exit(result.passed ? 0 : 1);
}

// The call stays silent in the three measured phases, so only the agent level drives the gate:
// audible at 0.1 it must remove quiet microphone sound and keep loud, and once it drops to 0 the
// microphone must pass again.
bool EchoGate::agentCheck()
{
    const auto frameLength = static_cast<size_t>(FRAME);
    NoiseGenerator noise(7);
    EchoGate gate;
    const std::vector<float> silentCall(frameLength, 0.0f);
    std::vector<float> mic(frameLength);
    std::vector<float> gated;
    const auto keptOf = [&](float agent) {
        gate.apply(silentCall, mic, agent, gated);
        return rmsLevel(gated) / rmsLevel(mic);
    };

    float echoKept = 0.0f;
    for (int frame = 0; frame < 20; ++frame) {
        noise.fill(mic, 0.051f);
        const float kept = keptOf(0.1f);
        // The first 2 frames are skipped; the rest are averaged over 18.
        if (frame >= 2) echoKept += kept / 18.0f;
    }
    float ownerOver = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
        noise.fill(mic, 0.15f);
        ownerOver += keptOf(0.1f) / 10.0f;
    }
    float after = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
        noise.fill(mic, 0.05f);
        const float kept = keptOf(0.0f);
        // Frames 4 to 9 are averaged over 6, so the gate is given 4 frames to open after the agent
        // falls silent.
        if (frame >= 4) after += kept / 6.0f;
    }

    // Neither an empty microphone nor an audible agent may teach the gate a coupling.
    gate.apply(silentCall, {}, 0.1f, gated);
    std::vector<float> call(frameLength);
    noise.fill(call, 0.1f);
    for (size_t i = 0; i < frameLength; ++i) mic[i] = 0.05f * call[i];
    gate.apply(call, mic, 0.1f, gated);
    gate.apply(call, {}, 0.0f, gated);

    // An exact float comparison: the coupling must still be exactly 0.3 after all the applies
    // above.
    if (echoKept < 0.05f && ownerOver > 0.9f && after > 0.95f && gate.coupling_ == 0.3f) return true;
    const std::string line = "FAIL echo gate, voice agent: echo kept " + shortestFloat(echoKept) + ", owner over it " +
                             shortestFloat(ownerOver) + ", after " + shortestFloat(after) + ", coupling " +
                             shortestFloat(gate.coupling_) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    return false;
}

}  // namespace norvex
