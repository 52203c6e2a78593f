/*
 * Tests the microphone watch of the calls part. Reports of exact zeros are fed by calling
 * setMicSilent directly, and they move the capture's micState from working to retrying, with one
 * rebuild of the capture, and then to a silent verdict whose notice goes up once per recording.
 * Each test runs the CallsFixture app on virtual time and reads the result from the app's state,
 * the recording notification center and the log. Further cases cover reports with no recording, a
 * pause, each way a recording ends, and the window's microphone line while no microphone is
 * captured.
 */
#include "CallsFixture.h"

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

class Microphone : public CallsFixture {
protected:
    // Counts every micSilent post the center recorded, also ones taken down since, so it tells how
    // often the notice went up rather than whether it shows now.
    size_t noticesPosted() const
    {
        // count_if gives a signed count; the cast lets it compare with the unsigned 1u and 2u the
        // tests expect.
        return static_cast<size_t>(std::count_if(center->posted.begin(), center->posted.end(),
                                                 [](const auto& post) { return post.first == notice::micSilent; }));
    }
};

}  // namespace

TEST_F(Microphone, ZerosRebuildOnceThenGiveAVerdictNoticedOncePerRecording)
{
    // Only bundles in `installed` get a name from the fixture's lookup; org.unknown has none and
    // is shown by its identifier.
    installed["com.example.Tool"] = "Tool";
    startManually();
    state().calls.micUsers = {"us.zoom.xos", "org.unknown", "com.example.Tool"};
    // Each rebuild of the capture adds an entry to mics, so the size before lets the test count
    // rebuilds.
    const size_t micsBefore = mics.size();

    // The first report gives no verdict yet: it rebuilds the capture once and waits for the next
    // report.
    calls->setMicSilent(true);
    EXPECT_EQ(state().capture.micState, MicState::retrying());
    EXPECT_EQ(mics.size(), micsBefore + 1) << "the capture was rebuilt";
    EXPECT_TRUE(state().capture.micRebuilt) << "a rebuild is a restart";
    EXPECT_TRUE(contains(log.added(),
                         "microphone: exact zeros for 30 s; rebuilding the capture (also using the "
                         "microphone: Tool, org.unknown, Zoom)\n"));

    // The second report after a rebuild gives the verdict; its false goes with the logged "no
    // permission reset offered" and with the notice built by micSilentNotice(false).
    calls->setMicSilent(true);
    EXPECT_EQ(state().capture.micState, MicState::silent({"Tool", "org.unknown", "Zoom"}, false));
    EXPECT_EQ(mics.size(), micsBefore + 1) << "rebuilt once";
    ASSERT_TRUE(showing(notice::micSilent));
    EXPECT_EQ(center->showing[notice::micSilent], micSilentNotice(false).content);
    EXPECT_TRUE(contains(log.added(),
                         "microphone: still exact zeros after the rebuild; also using it: Tool, org.unknown, "
                         "Zoom; signature unchanged (or never seen working): no permission reset offered\n"));

    // Sound, then silence again: straight to the verdict, without a second notice.
    calls->setMicSilent(false);
    EXPECT_EQ(state().capture.micState, MicState::working());
    EXPECT_FALSE(showing(notice::micSilent));
    EXPECT_TRUE(contains(log.added(), "microphone: sound again\n"));
    state().calls.micUsers.clear();
    // Silence after sound within the same recording gives the verdict at once, and the post count
    // shows no second notice.
    calls->setMicSilent(true);
    EXPECT_EQ(state().capture.micState, MicState::silent({}, false));
    EXPECT_EQ(noticesPosted(), 1u);
    EXPECT_TRUE(contains(log.added(), "also using it: nobody;"));
    EXPECT_FALSE(defaults->value("micWorkedSignature")) << "no signature to keep";

    // The next recording starts its watch afresh.
    app->stop();
    // A new recording starts with a clean watch, so two reports again lead to a rebuild, then a
    // verdict and a fresh notice.
    startManually();
    calls->setMicSilent(true);
    calls->setMicSilent(true);
    EXPECT_EQ(noticesPosted(), 2u);
}

TEST_F(Microphone, ReportsWithoutARecordingAndFixAreIgnored)
{
    callGoesOn(kZoom);
    // With no start reply queued, the automatic start leaves a pre-roll without a session, which
    // the watch treats as no recording.
    startAutomatically(kZoom, false);  // a pre-roll without a session
    ASSERT_TRUE(state().start.prerolling);
    LogTail tail;
    calls->setMicSilent(true);
    calls->setMicSilent(false);
    // Neither report moves micState from off, and neither logs a microphone line.
    EXPECT_EQ(state().capture.micState, MicState::off());
    EXPECT_FALSE(contains(tail.added(), "microphone"));

    calls->fixMic();
    // The first word of the log line is dropped, so only the message is compared.
    EXPECT_EQ(tail.added().substr(tail.added().find(' ') + 1),
              "microphone: Fix ignored (the signature has not changed, a reset would only remove the permission)\n");
}

TEST_F(Microphone, SilenceWhilePausedDecidesWithoutRestartingCapture)
{
    startManually();
    app->pause(false);
    const size_t micsBefore = mics.size();
    calls->setMicSilent(true);
    EXPECT_EQ(state().capture.micState, MicState::retrying());
    // While paused the state still moves to retrying, but no capture is built and none is open.
    EXPECT_EQ(mics.size(), micsBefore);
    EXPECT_FALSE(state().capture.mic);
}

TEST_F(Microphone, TheNoticeGoesWithTheRecordingHoweverItEnds)
{
    // The discard is answered so that the cancel-and-delete ending can complete.
    http->reply("POST", ORIGINS[0] + "/api/live/" + kToken + "/discard", 200, "{}");
    const struct {
        const char* name;
        std::function<void(App&)> end;
    } endings[] = {
        {"stopped", [](App& app) { app.stop(); }},
        {"ended by the page", [](App& app) { app.ended("Stopped from the page"); }},
        {"cancelled and deleted", [](App& app) { app.discardSession(); }},
        {"quit", [](App& app) { app.quit(App::QuitAsked::fromMenu); }},
        {"ended by a signal", [this](App&) { termination->request("SIGTERM"); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Each case starts its own recording, since the previous ending stopped it.
        startManually();
        calls->setMicSilent(true);
        calls->setMicSilent(true);
        ASSERT_TRUE(showing(notice::micSilent));
        ending.end(*app);
        // Posted work, such as the discard reply or the signal's handling, runs before the check.
        time->runUntilIdle();
        EXPECT_FALSE(showing(notice::micSilent));
    }
}

// What the window shows of the microphone while none is captured: the sound server is away, or
// only the microphone is gone. Capture waits for a device, and the state comes back with the sound.
TEST_F(Microphone, WhileNoMicrophoneIsCapturedTheWindowSaysCaptureWaitsUntilItIsHeardAgain)
{
    const struct {
        const char* name;
        bool serverAway;  // else only the microphone is gone
    } cases[] = {{"the sound server is away", true}, {"the microphone is gone", false}};
    const auto shown = [this] { return stores->latest().currentPrefs.mic.line(); };
    // Ten buffers of 960 samples at 0.3 are nonzero sound; the 400 ms gives the watch time to hear
    // it.
    const auto speak = [this] {
        for (int i = 0; i < 10; ++i) mics.back()->deliver(std::vector<float>(960, 0.3f));
        advance(400ms);
    };
    const std::string waiting = "Microphone: waiting for an audio device\u2026";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startManually();
        speak();
        ASSERT_EQ(shown(), "Microphone: working");
        LogTail tail;

        // The next microphone capture is refused, and the tap too when the sound server is away.
        micRefused = true;
        tapRefused = c.serverAway;
        advance(6s);  // past the last restart's 5 s
        // A device change makes the app try capture again, which fails as set above.
        deviceEvents->fire();
        advance(900ms);
        ASSERT_FALSE(state().capture.mic);
        // The tap survives only when the microphone alone is gone.
        EXPECT_EQ(state().capture.tap != nullptr, !c.serverAway);
        EXPECT_EQ(shown(), waiting);

        // Capture is allowed again; the two cases differ only in what brings it back.
        micRefused = tapRefused = false;
        if (c.serverAway) {
            advance(3900ms);  // the retry after no device
        } else {
            deviceEvents->fire();  // a microphone is the default source again
            advance(6s);
        }
        // Capture is back before any sound is delivered, so the line still says it is waiting.
        ASSERT_TRUE(state().capture.mic);
        EXPECT_EQ(shown(), waiting) << "captured again, but not heard yet";
        speak();
        EXPECT_EQ(shown(), "Microphone: working");
        EXPECT_TRUE(contains(tail.added(), "microphone: sound again\n"));
        // Stopping ends the recording so that the next case starts its own.
        app->stop();
    }
}
