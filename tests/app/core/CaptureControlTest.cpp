/*
 * Tests when a recording's capture is restarted. A device-change burst gives one debounced restart
 * 0.8 s after the last notice, with restarts at least 5 s apart and dropped while paused. The file
 * also checks retries while no device opens, the silence watchdog, restarts when the voice player
 * starts, and notes naming a refused tap or microphone. record() attaches a session and marks the
 * site ready. It then resets the log, so restarts() counts only the "capture restart: " lines
 * written after that.
 */
#include "AppFixture.h"

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

class CaptureControl : public AppFixture {
protected:
    void record()
    {
        ASSERT_TRUE(attach(sessionPage(), true, false));
        siteSays(R"({"type":"ready"})");
        // Resetting the log tail drops any lines from setting up the recording before restarts are
        // counted.
        log = LogTail();
    }
    size_t restarts() const
    {
        const std::string lines = log.added();
        size_t count = 0;
        // Searching again from at + 1 counts each occurrence once and ends when none is left.
        for (size_t at = lines.find("capture restart: "); at != std::string::npos;
             at = lines.find("capture restart: ", at + 1))
            ++count;
        return count;
    }
};

}  // namespace

TEST_F(CaptureControl, RestartsComeOnceAfterABurstAndAtMostOnceInFiveSeconds)
{
    // Notices come at 0, 0.3 and 0.6 s. No restart comes at 1.39 s, one comes at 1.4 s: 0.8 s
    // after the last notice. taps grows from 1 to 2.
    record();
    deviceEvents->fire();
    advance(300ms);
    deviceEvents->fire();
    advance(300ms);
    deviceEvents->fire();
    advance(790ms);
    EXPECT_EQ(restarts(), 0u);
    advance(10ms);
    EXPECT_EQ(restarts(), 1u) << "0.8 s after the last of three notices";
    EXPECT_NE(log.added().find("capture restart: the audio devices changed\n"), std::string::npos);
    EXPECT_EQ(taps.size(), 2u) << "a fresh tap for the restart";

    // The next notice comes 5.2 s after the restart, and its debounce ends 6 s after it. That is
    // past the 5 s spacing, so nothing more holds it.
    advance(5200ms);
    deviceEvents->fire();
    advance(800ms);
    EXPECT_EQ(restarts(), 2u) << "6 s after it one runs at once";
    EXPECT_EQ(taps.size(), 3u);

    // A notice while paused is dropped, not run on resume.
    app->pause(false);
    deviceEvents->fire();
    advance(10s);
    app->resume(false);
    advance(10s);
    EXPECT_EQ(restarts(), 2u) << "a request while paused is not kept for later";
}

TEST_F(CaptureControl, ASecondChangeWithinFiveSecondsOfARestartWaitsForTheirEnd)
{
    // The restart comes at 0.8 s. A second notice at 3.0 s would debounce at 3.8 s, inside the 5 s
    // spacing, so it waits until 5.8 s. That is 0.8 + 2.2 + 0.8 + 1.99 s, with no restart yet,
    // then +0.01 s. mics reaches 3: the first, plus one per restart.
    record();
    deviceEvents->fire();
    advance(800ms);
    ASSERT_EQ(restarts(), 1u);
    // A headset that shows up as a new default source a few seconds after the first change.
    advance(2200ms);
    deviceEvents->fire();
    advance(800ms);
    EXPECT_EQ(restarts(), 1u) << "3 s after a restart the next one waits";
    advance(1990ms);
    EXPECT_EQ(restarts(), 1u);
    advance(10ms);
    EXPECT_EQ(restarts(), 2u) << "the waiting restart runs 5 s after the last one";
    EXPECT_EQ(mics.size(), 3u) << "the recording is on a microphone opened after the second change";
    advance(10s);
    EXPECT_EQ(restarts(), 2u) << "and only once";

    // A restart waiting on the spacing is also cancelled by a pause.
    deviceEvents->fire();
    advance(800ms);
    ASSERT_EQ(restarts(), 3u);
    deviceEvents->fire();
    advance(1s);
    app->pause(false);
    advance(10s);
    app->resume(false);
    advance(10s);
    EXPECT_EQ(restarts(), 3u) << "a pause ends a waiting restart";
}

TEST_F(CaptureControl, ARefusedSideIsNamedAndTheOtherRecords)
{
    const struct {
        bool tapRefused;
        bool micRefused;
        std::optional<std::string> note;
    } cases[] = {
        {false, false, std::nullopt},
        {false, true, "Recording without " + std::string(kMicrophoneRefused)},
        {true, false, "Recording without " + std::string(kCallAudioRefused)},
    };
    for (const auto& c : cases) {
        // The refusal flags are set before attach, so the opening of each side sees them. stop()
        // ends each case's recording before the next.
        tapRefused = c.tapRefused;
        micRefused = c.micRefused;
        ASSERT_TRUE(attach(sessionPage(), true, false));
        EXPECT_EQ(state().recording.note, c.note);
        EXPECT_EQ(state().capture.tap != nullptr, !c.tapRefused);
        EXPECT_EQ(state().capture.mic != nullptr, !c.micRefused);
        app->stop();
    }
    // Both refusals leave their own log line naming the cause.
    EXPECT_NE(log.added().find("capture: Could not create the audio tap (error -1).\n"), std::string::npos)
        << log.added();
    EXPECT_NE(log.added().find("microphone: no such source\n"), std::string::npos);
}

TEST_F(CaptureControl, WithoutAnyDeviceARecordingWaitsAndRetries)
{
    record();
    // Both sides fail from this device change on. The recording shows a waiting note instead of
    // stopping.
    tapRefused = micRefused = true;
    deviceEvents->fire();
    advance(900ms);
    EXPECT_EQ(state().recording.note, "Waiting for an audio device…");
    EXPECT_FALSE(state().capture.tap);
    // The retry restart comes 4.8 s after the device change, within 5 s of the previous restart,
    // so the spacing does not hold it.
    advance(3900ms);
    EXPECT_EQ(restarts(), 2u) << "the retry ignores the 5 s rule";
    tapRefused = micRefused = false;
    // Once devices open again, the next retry succeeds, the note clears and retries stop.
    advance(3900ms);
    EXPECT_EQ(restarts(), 3u);
    EXPECT_TRUE(state().capture.tap);
    EXPECT_FALSE(state().recording.note) << "the note clears once a device is back";
    advance(10s);
    EXPECT_EQ(restarts(), 3u);
    EXPECT_NE(log.added().find("capture restart: retrying after no audio device\n"), std::string::npos);
}

TEST_F(CaptureControl, TheWatchdogRestartsASideThatWentSilent)
{
    // With feedSides off neither side delivers audio, so the watchdog sees both silent.
    feedSides = false;
    record();
    // Both sides deliver nothing: after more than 4 s the next watchdog step asks for a restart.
    advance(4s);
    EXPECT_EQ(restarts(), 0u);
    advance(3s);
    EXPECT_EQ(restarts(), 1u);
    EXPECT_NE(log.added().find("capture restart: a side went silent\n"), std::string::npos);
    // While paused, the watchdog asks for no restart.
    app->pause(false);
    advance(20s);
    EXPECT_EQ(restarts(), 1u) << "not while paused";
}

TEST_F(CaptureControl, TheVoicePlayerStartingRestartsOnlyATapThatHearsIt)
{
    for (const bool excludesSelf : {true, false}) {
        // ownProcess set means the tap leaves out the app's own audio. Only the tap that can hear
        // the voice player restarts when it starts playing.
        audioDevices.ownProcess = excludesSelf ? std::optional<int>(1234) : std::nullopt;
        record();
        advance(6s);  // past the watchdog's first restart and the 5 s rule
        const size_t before = restarts();
        siteSays(
            R"({"trigger":"realtime_audio.bot_output","data":{"chunk":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","sample_rate":24000}})");
        time->runUntilIdle();
        advance(900ms);
        const bool restarted =
            log.added().find("capture restart: the voice agent started playing\n") != std::string::npos;
        EXPECT_EQ(restarted, !excludesSelf) << (excludesSelf ? "excludes itself" : "hears itself");
        // The count can only grow across the loop, since the log is reset only by record().
        EXPECT_GE(restarts(), before);
        app->stop();
    }
}

TEST_F(CaptureControl, APreRollWithNothingToHearIsDiscarded)
{
    // With both sides refused, the pre-roll is not kept and the recording tries again when it
    // starts.
    tapRefused = micRefused = true;
    app->startPreRoll();
    EXPECT_FALSE(state().start.prerolling);
    EXPECT_NE(log.added().find("pre-roll: nothing to listen to (2 side(s) refused); the recording will try again "
                               "when it starts\n"),
              std::string::npos);
    tapRefused = micRefused = false;
    app->startPreRoll();
    EXPECT_TRUE(state().start.prerolling);
    EXPECT_NE(log.added().find("pre-roll: listening into memory (up to 300 s) until the recording starts or is "
                               "cancelled\n"),
              std::string::npos);
    // taps stays at 2, so a third call while the pre-roll runs opens no new tap.
    app->startPreRoll();
    EXPECT_EQ(taps.size(), 2u) << "a running pre-roll is not started again";
}
