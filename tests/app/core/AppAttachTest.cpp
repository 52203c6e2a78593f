/*
 * Tests attaching the app to a session page through AppFixture. They cover the log line, how many
 * captures start, whether a claim is passed, how held pre-roll audio sets the recording's start,
 * how a new attach ends the link before it, and how capture failure ends the link. They also cover
 * when held owner speech is posted and how the site's messages and closes reach the app state.
 * speak pushes mic frames whose second half is loud and silent call frames, moving the clock 80 ms
 * a frame.
 */
#include "AppFixture.h"

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

class AppAttach : public AppFixture {
protected:
    // Owner speech that the mixer hears: the microphone loud on half of each frame, then quiet.
    void speak(int loudFrames, int quietFrames)
    {
        // feedSides is cleared while the frames are pushed by hand and set again after.
        feedSides = false;
        for (int i = 0; i < loudFrames + quietFrames; ++i) {
            std::vector<float> samples(static_cast<size_t>(FRAME), 0.0f);
            // Only from the middle of the frame on is the mic at 0.5, so each loud frame is half
            // loud.
            if (i < loudFrames) std::fill(samples.begin() + FRAME / 2, samples.end(), 0.5f);
            mixer->pushMic(std::move(samples));
            mixer->pushCall(std::vector<float>(static_cast<size_t>(FRAME), 0.0f));
            advance(80ms);
        }
        feedSides = true;
    }
};

}  // namespace

TEST_F(AppAttach, ASessionIsAttachedByHowItWasStarted)
{
    const struct {
        const char* name;
        double preRollSeconds;  // 0: no pre-roll
        bool open;
        std::string logLine;
        int capturesMade;
        bool claimed;
    } cases[] = {
        {"a manual start", 0, true, "attached to app.norvex.example\n", 1, true},
        {"an automatic start with 12.34 s held", 12.34, true,
         "attached to app.norvex.example; 12.3 s heard before it are held for it\n", 1, true},
        {"a page from a link", 0, false, "attached to app.norvex.example\n", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogTail tail;
        // Taps are counted from here, so each case checks only the captures it made.
        const size_t tapsBefore = taps.size();
        state().start.claimKey = "claim-1";
        // Only the automatic start holds pre-roll. For 12.34 s the loop tops up until held bytes
        // reach 12.34 × 48000 − 3840 = 588480, within one frame of the amount, which the log shows
        // as 12.3 s.
        if (c.preRollSeconds > 0) {
            app->startPreRoll();
            advance(std::chrono::milliseconds(static_cast<long long>(c.preRollSeconds * 1000)));
            // The clock's first tick comes 200 ms after the start; top up to the exact amount held.
            while (preRoll->held().bytes < static_cast<std::int64_t>(c.preRollSeconds * 48000) - 3840) advance(80ms);
        }
        const auto before = time->wallNow();
        const auto oldest = preRoll->held().oldestStart;
        ASSERT_TRUE(attach(sessionPage(), c.open, false));
        EXPECT_NE(tail.added().find(c.logLine), std::string::npos) << tail.added();
        EXPECT_EQ(taps.size() - tapsBefore, static_cast<size_t>(c.capturesMade)) << "capture kept or started once";
        EXPECT_FALSE(state().start.prerolling);
        ASSERT_TRUE(state().recording.started);
        // With held audio, the recording starts at the oldest held audio; otherwise at the wall
        // time taken just before the attach.
        if (oldest) {
            EXPECT_EQ(*state().recording.started, *oldest) << "the recording begins with the oldest held audio";
        } else {
            EXPECT_EQ(*state().recording.started, before);
        }
        const SessionInfo& info = stores->infos.back();
        // A claim goes with the session only when the page was opened, not for a page reached from
        // a link.
        EXPECT_EQ(info.claim.has_value(), c.claimed);
        EXPECT_FALSE(info.owned);
        EXPECT_EQ(info.token, kToken);
        EXPECT_TRUE(seams->has(std::string("screens.start:-")));
        EXPECT_TRUE(seams->before("desktop.hideWindows", "desktop.showSessionWindow"));
        // Stores are named by how many have been made, so the last event must be the newest store
        // saving to the account.
        EXPECT_EQ(seams->events.back(), "store" + std::to_string(stores->made.size()) + ".saveToAccount");
        // Stopping and clearing the events lets the next case start from a quiet app.
        app->stop();
        seams->events.clear();
    }
    // Checked after all cases: the first store was closed by a later attach.
    EXPECT_TRUE(stores->made[0]->closed) << "each attach closes the store before it";
}

TEST_F(AppAttach, ARefusedPageChangesNothing)
{
    state().start.claimKey = "claim-1";
    app->startPreRoll();
    // A page on another origin is refused: pre-roll keeps running, and no store or video is made.
    EXPECT_FALSE(attach("https://elsewhere.example/r/" + kToken, true, true));
    EXPECT_TRUE(state().start.prerolling);
    EXPECT_FALSE(state().recording.link);
    EXPECT_TRUE(stores->made.empty());
    EXPECT_TRUE(capture->videos.empty());
}

TEST_F(AppAttach, AttachingWhileRecordingEndsTheRecordingBefore)
{
    ASSERT_TRUE(attach(sessionPage(), true, false));
    auto& first = socket();
    siteSays(R"({"type":"ready"})");
    // The second attach goes to another origin. After 1.1 s the first link has sent endStream and
    // closed with 1000, and store1 closed before store2 was made.
    ASSERT_TRUE(attach(ORIGINS[1] + "/r/" + kToken, true, false));
    advance(1100ms);
    EXPECT_EQ(textsSent(first).back(), R"({"type":"endStream"})");
    EXPECT_EQ(first.closeCodes, std::vector<int>{1000});
    EXPECT_TRUE(stores->made[0]->closed);
    EXPECT_TRUE(seams->before("store1.close", "stores.make:store2"));

    // The first link's callbacks are ignored now.
    first.callbacks.onText(R"({"type":"warning","text":"Recording stops soon"})");
    first.callbacks.onText(R"({"type":"pause"})");
    // Runs anything the stale callbacks queued before the state is checked.
    time->runUntilIdle();
    EXPECT_FALSE(state().recording.warned);
    EXPECT_FALSE(state().recording.paused);
    EXPECT_EQ(state().recording.link->site(), ORIGINS[1]);
}

TEST_F(AppAttach, NoCaptureAtAllEndsTheLinkAndFailsTheStart)
{
    // With both tap and mic refused the attach still returns true, but the link ends within the
    // next 1.1 s.
    tapRefused = micRefused = true;
    EXPECT_TRUE(attach(sessionPage(), true, true));
    advance(1100ms);
    EXPECT_FALSE(state().recording.link);
    EXPECT_EQ(textsSent(socket()), std::vector<std::string>{R"({"type":"endStream"})"});
    EXPECT_TRUE(seams->has("desktop.alert:Nothing to record: norvex could not capture " +
                           std::string(kCallAudioRefused) + " or " + kMicrophoneRefused));
    EXPECT_TRUE(stores->made.empty());
    EXPECT_TRUE(capture->videos.empty());
    EXPECT_TRUE(state().recording.clock.isCancelled()) << "no clocks for a recording that never began";
}

TEST_F(AppAttach, HeldSpeechIsPostedAfterTheFirstReadyOnlyAndTheHeldAudioAnnouncedOnce)
{
    ASSERT_TRUE(attach(sessionPage(), true, false));
    advance(200ms);
    speak(10, 20);
    // Speech before the site is ready is held, not posted.
    EXPECT_TRUE(postedEdges().empty());
    siteSays(R"({"type":"ready"})");
    advance(3s);
    // One turn gives a start edge then an end edge, posted in that order after ready.
    EXPECT_EQ(postedEdges(), (std::vector<bool>{true, false})) << "held edges, in order, once ready";
    siteSays(R"({"type":"ready"})");
    advance(1s);
    size_t announces = 0;
    // Counts the sent texts that mention "preroll", which must be exactly one.
    for (const auto& text : textsSent(socket())) announces += text.find("\"preroll\"") != std::string::npos;
    EXPECT_EQ(announces, 1u) << "a repeated ready hands nothing over again";
    speak(10, 20);
    advance(3s);
    // Speech after ready is posted straight away and adds to the earlier edges.
    EXPECT_EQ(postedEdges(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(AppAttach, TheLinksMessagesReachTheApp)
{
    ASSERT_TRUE(attach(sessionPage(), true, false));
    siteSays(R"({"type":"ready"})");
    siteSays(R"({"type":"warning","text":"Recording stops in 5 minutes (plan limit)."})");
    EXPECT_TRUE(state().recording.warned);
    EXPECT_EQ(state().recording.note, "Recording stops in 5 minutes (plan limit).");
    EXPECT_TRUE(seams->has("desktop.notify:Recording stops in 5 minutes|Recording stops in 5 minutes (plan limit)."));
    siteSays(R"({"type":"bot","bot":"bot-7"})");
    EXPECT_TRUE(seams->has("desktop.askBotJoined:bot-7"));
    siteSays(R"({"type":"voice_say","state":"start"})");
    EXPECT_TRUE(seams->has("store1.say:start"));
    siteSays(R"({"type":"pause"})");
    EXPECT_TRUE(state().recording.paused);
    siteSays(R"({"type":"resume"})");
    EXPECT_FALSE(state().recording.paused);
    EXPECT_TRUE(textsSent(socket()).empty() || textsSent(socket()).back().find("pause") == std::string::npos)
        << "nothing is sent back for the page's own pause";
}

TEST_F(AppAttach, TheSiteEndingTheSessionLeavesANoteByItsReason)
{
    const struct {
        std::string reason;
        std::optional<std::string> note;
        bool notified;
    } cases[] = {
        {"Stopped from the page by Ann.", std::nullopt, false},
        {"The session ended.", "Last session ended: The session ended.", false},
        {"The free plan's limit was reached.", "Last session ended: The free plan's limit was reached.", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(attach(sessionPage(), true, false));
        // 4000 is the close code the site uses here. The cases show that a stop from the page
        // leaves no note and that only the plan-limit reason brings a notification.
        sockets->closeFromSite(4000, c.reason);
        time->runUntilIdle();
        EXPECT_FALSE(state().recording.link) << c.reason;
        EXPECT_EQ(state().recording.note, c.note) << c.reason;
        EXPECT_EQ(seams->has("desktop.notify:Recording stopped|" + c.reason +
                             " Click the norvex icon to start a new session."),
                  c.notified)
            << c.reason;
        // The call tap is released once the site has ended the session.
        EXPECT_FALSE(state().capture.tap);
        EXPECT_EQ(stores->latest().rec, Rec::ended);
    }
}
