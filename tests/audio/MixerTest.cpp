/*
 * Drives Mixer on a ManualScheduler and a virtual clock, so each time->advance() runs the ticks
 * due in that span on the calling thread. The fixture registers four callbacks and records what
 * each receives: mixed frames, owner speech edges with their wall times, microphone silence
 * reports, and the agent level asked for on each tick. The first tick comes 200 ms after start()
 * and later ones every 80 ms. Each tick emits 3840 bytes, 1920 samples of 16-bit PCM, and
 * startClock() and runFrames() line pushes up with those ticks.
 */
#include "support/LogFileText.h"
#include "audio/Mixer.h"
#include "support/ManualScheduler.h"
#include "util/ProcessConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace norvex;
using namespace std::chrono_literals;

namespace {

// Reads sample index as little-endian signed 16-bit: bytes 0xFF, 0x3F give 16383.
std::int16_t sampleAt(const Bytes& frame, size_t index)
{
    return static_cast<std::int16_t>(frame[2 * index] | frame[2 * index + 1] << 8);
}

class MixerTest : public ::testing::Test {
protected:
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> queue = std::make_shared<test::ManualScheduler>(time, "norvex.mix");
    std::shared_ptr<Mixer> mixer = Mixer::create(queue, time);

    struct Edge {
        bool speaking;
        Mixer::WallTime at;
    };
    std::vector<Bytes> frames;
    std::vector<Edge> edges;
    std::vector<bool> silenceReports;
    float agent = 0.0f;
    int agentAsks = 0;

    void SetUp() override
    {
        mixer->setCallbacks({
            [this](const Bytes& frame) { frames.push_back(frame); },
            [this](bool speaking, Mixer::WallTime at) {
                edges.push_back({speaking, at});
            },
            [this](bool silent) { silenceReports.push_back(silent); },
            [this] {
                ++agentAsks;
                return agent;
            },
        });
    }

    // Delay to the next tick used by runFrames: 1 ms right after startClock, then 80 ms.
    Millis untilTick{0};

    // Starts the clock and runs up to just before its first tick.
    void startClock()
    {
        mixer->start();
        time->advance(199ms);
        untilTick = 1ms;
    }

    // One frame's worth pushed on each given side, then the next tick.
    void runFrames(int count, std::optional<float> call, std::optional<float> mic)
    {
        const auto frameLength = static_cast<size_t>(FRAME);
        for (int i = 0; i < count; ++i) {
            if (call) mixer->pushCall(std::vector<float>(frameLength, *call));
            if (mic) mixer->pushMic(std::vector<float>(frameLength, *mic));
            // Pushes come before the advance so the tick that follows takes them.
            time->advance(untilTick);
            untilTick = 80ms;
        }
    }
};

}  // namespace

TEST_F(MixerTest, TicksZeroFramesFirstAfter200msThenEvery80ms)
{
    mixer->start();
    time->advance(199ms);
    EXPECT_TRUE(frames.empty());
    time->advance(1ms);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Bytes(3840, 0));
    time->advance(160ms);
    EXPECT_EQ(frames.size(), 3u);
    mixer->stop();
    time->advance(1s);
    EXPECT_EQ(frames.size(), 3u);

    mixer->start();
    mixer->start();  // a restart replaces the clock, never adds a second one
    // The first tick at 200 ms plus 800 / 80 = 10 more makes 11 frames.
    time->advance(200ms + 800ms);
    EXPECT_EQ(frames.size(), 3u + 11u);
}

TEST_F(MixerTest, TakesWhatIsPendingAndTrimsAFastSide)
{
    startClock();
    mixer->pushCall(std::vector<float>(1000, 0.5f));
    time->advance(1ms);
    ASSERT_EQ(frames.size(), 1u);
    // PCM is the float times 32767, truncated toward zero: 0.5 gives 16383 and 0.25 gives 8191.
    // The 920 samples not pushed stay 0.
    EXPECT_EQ(sampleAt(frames[0], 999), 16383);
    EXPECT_EQ(sampleAt(frames[0], 1000), 0);

    // Only 24000 of the 50000 samples are played, one second at 1920 samples per 80 ms tick.
    mixer->pushCall(std::vector<float>(50000, 0.25f));
    time->advance(80ms * 14);
    ASSERT_EQ(frames.size(), 15u);
    // 24000 samples remained: twelve whole frames and 960 samples.
    EXPECT_EQ(sampleAt(frames[12], 1919), 8191);
    EXPECT_EQ(sampleAt(frames[13], 959), 8191);
    EXPECT_EQ(sampleAt(frames[13], 960), 0);
    EXPECT_EQ(frames[14], Bytes(3840, 0));
}

TEST_F(MixerTest, SumsBothSidesAndClipsTheSum)
{
    struct Case {
        const char* name;
        float call;
        float mic;
        std::int16_t pcm;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 0.7 + 0.6 = 1.3 clips to 32767 and -1.3 to -32767. A NaN or infinite side adds nothing, so
    // 0.25 alone gives 8191.
    const std::vector<Case> cases = {
        {"half", 0.5f, 0.0f, 16383},
        {"minus half", -0.5f, 0.0f, -16383},
        {"sum above 1", 0.7f, 0.6f, 32767},
        {"sum below -1 never gives -32768", -0.7f, -0.6f, -32767},
        {"sides add", 0.25f, 0.25f, 16383},
        {"NaN counts as silence", nan, 0.25f, 8191},
        {"infinity counts as silence", inf, -0.25f, -8191},
    };
    // The cases expect plain scaled sums, so the gate is off.
    mixer->gate().enabled = false;
    startClock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames.clear();
        runFrames(1, c.call, c.mic);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(sampleAt(frames[0], 0), c.pcm);
        EXPECT_EQ(sampleAt(frames[0], 1919), c.pcm);
    }
}

TEST_F(MixerTest, MutedMicrophoneIsDrawnAndDiscarded)
{
    startClock();
    mixer->setMicMuted(true);
    runFrames(400, 0.1f, 0.0f);  // 32 s of exact zeros would otherwise report a silent microphone
    ASSERT_EQ(frames.size(), 400u);
    // The call alone: 0.1 × 32767 = 3276.7, truncated to 3276.
    EXPECT_EQ(sampleAt(frames.back(), 0), 3276);
    EXPECT_TRUE(silenceReports.empty());
    EXPECT_TRUE(edges.empty());

    mixer->setMicMuted(false);
    runFrames(1, std::nullopt, std::nullopt);
    EXPECT_EQ(frames.back(), Bytes(3840, 0)) << "muted samples were not left pending";
    runFrames(2, std::nullopt, 0.5f);
    EXPECT_EQ(sampleAt(frames.back(), 0), 16383);
}

TEST_F(MixerTest, DatesOwnerSpeechEdgesAtTheirFrames)
{
    startClock();
    // startClock advanced 199 ms past start().
    const auto clockStart = time->wallNow() - 199ms;
    runFrames(4, 0.0f, 0.05f);  // frames 0-3 voiced
    runFrames(6, 0.0f, 0.0f);   // the sixth quiet frame closes the turn
    ASSERT_EQ(edges.size(), 2u);
    // Frame i ends at the tick that takes it: 200 ms + i × 80 ms after start.
    EXPECT_TRUE(edges[0].speaking);
    // Frame 0 ends at the first tick, 200 ms, and is 80 ms long, so it starts at 120 ms.
    EXPECT_EQ(edges[0].at, clockStart + 120ms) << "the start of frame 0";
    EXPECT_FALSE(edges[1].speaking);
    EXPECT_EQ(edges[1].at, clockStart + 200ms + 3 * 80ms) << "the end of frame 3";

    runFrames(3, 0.0f, 0.05f);  // frames 10-12
    runFrames(2, 0.0f, 0.0f);
    mixer->stop();
    mixer->stop();
    std::string summary;
    mixer->afterStop([&summary](const std::string& text) { summary = text; });
    time->runUntilIdle();
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_FALSE(edges[3].speaking);
    // Two quiet frames are too few to close the turn, so stop() closes it at 200 + 12 × 80 = 1160
    // ms.
    EXPECT_EQ(edges[3].at, clockStart + 200ms + 12 * 80ms) << "stop() dates the end of the last voiced frame";
    // Seven voiced frames × 80 ms = 0.56 s, shown as 0.6. The two turns last 4 + 6 and 3 + 2
    // frames, 15 × 80 ms = 1.2 s.
    EXPECT_EQ(summary,
              "owner voice: 0.6 s credited in 2 turn(s) of 1.2 s; 0.0 s withheld (mic at speech level but the call "
              "as loud or louder: bleed or overlap); 0.0 s of blips under 160 ms");
}

TEST_F(MixerTest, TheAgentsEchoIsNotTheOwner)
{
    agent = 0.1f;
    startClock();
    runFrames(10, 0.0f, 0.05f);
    EXPECT_TRUE(edges.empty()) << "the gated level decides while the agent plays";
    // The mixer asks for the agent level once per tick.
    EXPECT_EQ(agentAsks, 10);
    agent = 0.0f;
    runFrames(2, 0.0f, 0.05f);
    EXPECT_EQ(edges.size(), 1u);
}

TEST_F(MixerTest, ReportsASilentMicrophoneAndItsReturn)
{
    startClock();
    // 370 frames are 29.6 s; 10 more reach 30.4 s, past 30 s.
    runFrames(370, std::nullopt, 0.0f);
    EXPECT_TRUE(silenceReports.empty()) << "not before 30 s";
    runFrames(10, std::nullopt, 0.0f);
    EXPECT_EQ(silenceReports, std::vector<bool>{true});
    runFrames(50, std::nullopt, std::nullopt);
    EXPECT_EQ(silenceReports, std::vector<bool>{true}) << "a microphone that delivers nothing does not advance";
    runFrames(1, std::nullopt, 0.01f);
    EXPECT_EQ(silenceReports, (std::vector<bool>{true, false}));

    // Restarting without stop() gives a guard whose first sounding frame is reported again, even
    // though the last report was already false.
    startClock();  // a fresh guard reports sound once
    runFrames(1, std::nullopt, 0.01f);
    EXPECT_EQ(silenceReports, (std::vector<bool>{true, false, false}));
}

TEST_F(MixerTest, LogsPeakLevelsOnceAMinute)
{
    test::LogTail log;
    startClock();
    // 750 ticks of 80 ms make the minute. The -0.5 frame on the 750th raises the call peak from
    // 0.412 to 0.5.
    runFrames(749, 0.412f, 0.0f);
    EXPECT_EQ(log.added(), "");
    runFrames(1, -0.5f, 0.0f);
    const std::string lines = log.added();
    EXPECT_NE(lines.find(" levels in the last minute (peak, 0 to 1): the call 0.500, the microphone 0.000 (exact "
                         "zeros for the last 60 s)\n"),
              std::string::npos)
        << lines;

    test::LogTail next;
    // The call shows 0.100, not the earlier 0.500, so peaks start over each minute.
    runFrames(750, 0.1f, 0.2f);
    EXPECT_NE(next.added().find("the call 0.100, the microphone 0.200\n"), std::string::npos) << next.added();
}

TEST_F(MixerTest, SilenceCountsFromTheLastPush)
{
    const auto before = mixer->silence();
    EXPECT_GT(before.call, 1e10);
    EXPECT_GT(before.mic, 1e10);

    mixer->start();
    time->advance(1s);
    mixer->pushMic({0.1f});
    time->advance(3s);
    const auto after = mixer->silence();
    // The call was never pushed, so its silence runs from start(): 1 s + 3 s.
    EXPECT_DOUBLE_EQ(after.call, 4.0);
    EXPECT_DOUBLE_EQ(after.mic, 3.0);
}

TEST_F(MixerTest, ResetOwnerClearsTotalsAndStartKeepsThem)
{
    startClock();
    runFrames(3, 0.0f, 0.05f);
    mixer->stop();
    // stop() and start() keep the owner totals; only resetOwner() clears them.
    startClock();
    runFrames(1, 0.0f, 0.0f);
    std::string summary;
    mixer->afterStop([&summary](const std::string& text) { summary = text; });
    time->runUntilIdle();
    EXPECT_EQ(summary.rfind("owner voice: 0.2 s credited in 1 turn(s) of 0.3 s;", 0), 0u) << summary;

    mixer->resetOwner();
    mixer->afterStop([&summary](const std::string& text) { summary = text; });
    time->runUntilIdle();
    EXPECT_EQ(summary.rfind("owner voice: 0.0 s credited in 0 turn(s) of 0.0 s;", 0), 0u) << summary;
}

TEST_F(MixerTest, AReleasedMixerStopsTicking)
{
    startClock();
    runFrames(1, std::nullopt, std::nullopt);
    // Dropping the last reference ends the ticks even though one was scheduled.
    mixer.reset();
    time->advance(1s);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(MixerTest, WaitingFromItsOwnQueueIsCaught)
{
    // The threadsafe style re-runs the test binary for the death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Calling silence() from a task on the mixer's own queue must end the process with a message
    // containing "itself".
    EXPECT_DEATH(
        {
            queue->post([this] { mixer->silence(); });
            time->runUntilIdle();
        },
        "itself");
}
