#include "audio/AudioLevel.h"
#include "audio/EchoGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace norvex;

namespace {

std::vector<float> constant(float value, size_t count = 100)
{
    return std::vector<float>(count, value);
}

// An agent level that makes any microphone frame of ones vote echo-only.
constexpr float kLoudAgent = 10.0f;

float lastGain(const std::vector<float>& gated)
{
    return gated.empty() ? -1.0f : gated.back();
}

void closeGate(EchoGate& gate)
{
    for (int i = 0; i < 2; ++i) gate.apply(constant(0.0f), constant(1.0f, 4), kLoudAgent);
}

}  // namespace

TEST(EchoGate, SelfTestPasses)
{
    const auto result = EchoGate::runSelfTest();
    EXPECT_TRUE(result.passed) << result.line;
    EXPECT_NE(result.line.find(" → PASS"), std::string::npos) << result.line;
}

TEST(EchoGateDeathTest, SelfTestEndsTheProcessWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EchoGate::selfTest(), ::testing::ExitedWithCode(0), "");
}

TEST(EchoGate, AgentCheckPasses)
{
    EXPECT_TRUE(EchoGate::agentCheck());
}

TEST(EchoGate, HoldsTwoEchoFramesThenRampsClosed)
{
    EchoGate gate;
    const auto call = constant(0.1f);
    // Owner well above the call: open, hold 3.
    EXPECT_EQ(lastGain(gate.apply(call, constant(0.5f), 0.0f)), 0.5f);
    // Frames drowned by the agent vote echo-only: two still pass at full gain, the third ramps
    // from 1 to 0.
    const auto silent = constant(0.0f);
    EXPECT_EQ(gate.apply(silent, constant(1.0f, 4), kLoudAgent), constant(1.0f, 4));
    EXPECT_EQ(gate.apply(silent, constant(1.0f, 4), kLoudAgent), constant(1.0f, 4));
    EXPECT_EQ(gate.apply(silent, constant(1.0f, 4), kLoudAgent), (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f}));
    // Closed: the next frame starts exactly at 0.
    EXPECT_EQ(gate.apply(silent, constant(1.0f, 4), kLoudAgent), constant(0.0f, 4));
}

TEST(EchoGate, DisabledPassesEverythingAndReopensOverOneFrame)
{
    EchoGate gate;
    closeGate(gate);
    gate.enabled = false;
    const auto call = constant(0.1f);
    EXPECT_EQ(gate.apply(call, constant(1.0f, 4), kLoudAgent), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(gate.apply(call, constant(1.0f, 4), kLoudAgent), constant(1.0f, 4));
    EXPECT_EQ(gate.coupling(), 0.3f) << "a disabled gate learns nothing";
    // The previous call level was still kept: re-enabled, a frame of echo just after the call
    // stopped is judged against it and closes the gate.
    gate.enabled = true;
    EXPECT_EQ(lastGain(gate.apply(constant(0.0f), constant(0.001f, 4), 0.0f)), 0.00025f);
}

TEST(EchoGate, NothingThatCouldEchoLeavesTheRoomOpen)
{
    EchoGate gate;
    closeGate(gate);
    // Call below and agent at the audible threshold: no vote, the gate reopens.
    EXPECT_EQ(gate.apply(constant(0.0029f), constant(1.0f, 4), 0.003f), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
}

TEST(EchoGate, EmptyMicrophoneSpendsHoldWithoutLearning)
{
    EchoGate gate;
    gate.apply(constant(0.1f), constant(0.5f), 0.0f);  // opens with hold 3
    const float learned = gate.coupling();
    EXPECT_TRUE(gate.apply(constant(0.1f), {}, 0.0f).empty());
    EXPECT_EQ(gate.coupling(), learned);
    gate.apply(constant(0.1f), {}, 0.0f);
    // Hold spent by the two empty frames: the next echo-only frame closes.
    EXPECT_EQ(gate.apply(constant(0.1f), constant(0.01f, 2), 0.0f), (std::vector<float>{0.01f, 0.005f}));
}

TEST(EchoGate, ThresholdsAreStrict)
{
    struct Case {
        const char* name;
        float mic;
        bool owner;
    };
    // The call is silent, so only the agent (level 1) votes; a one-sample frame's level is its
    // magnitude exactly.
    const std::vector<Case> cases = {
        {"exactly 0.77 of the agent is echo", 0.77f, false},
        {"just above 0.77 of the agent is the owner", std::nextafter(0.77f, 1.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EchoGate gate;
        closeGate(gate);
        gate.apply(constant(0.0f), std::vector<float>{c.mic}, 1.0f);
        // Where that frame's vote left the gate shows at the start of the next one.
        EXPECT_EQ(gate.apply(constant(0.0f), constant(1.0f, 4), kLoudAgent).front(), c.owner ? 1.0f : 0.0f);
    }
}

TEST(EchoGate, LateEchoIsJudgedAgainstThePreviousCallLevel)
{
    EchoGate gate;
    for (int i = 0; i < 4; ++i) gate.apply(constant(0.1f), constant(0.015f), 0.0f);
    // The call stops; its echo arrives one frame later and is still recognised as echo.
    EXPECT_EQ(gate.apply(constant(0.0f), constant(0.015f, 4), 0.0f), constant(0.0f, 4));
}

TEST(EchoGate, CouplingFallsFastRisesSlowlyAndIgnoresLoudRatios)
{
    struct Case {
        const char* name;
        float ratio;
        float expected;
    };
    const std::vector<Case> cases = {
        {"below: fast fall", 0.1f, 0.2f * 0.1f + 0.8f * 0.3f},
        {"between: slow rise", 0.6f, 0.03f * 0.6f + 0.97f * 0.3f},
        {"above 2.5 × coupling: unchanged", 0.9f, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EchoGate gate;
        gate.apply(constant(0.1f), constant(0.1f * c.ratio), 0.0f);
        EXPECT_NEAR(gate.coupling(), c.expected, 1e-6);
    }
    EchoGate gate;
    gate.apply(constant(0.1f), constant(0.01f), 0.05f);
    EXPECT_EQ(gate.coupling(), 0.3f) << "no learning while the agent is audible";
}
