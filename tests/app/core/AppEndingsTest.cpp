/*
 * Tests the ways a recording ends: stop, quit, discard and a lost connection. It also covers pause
 * and mute, and the notice shown while the site has not taken the audio. recordReadyAfter
 * attaches, opens the socket and lets audio build up for heldFor before the site says ready.
 * ownerSpeaksOn keeps the mic loud so a turn is open. binaryBytes and endStreamIsLast read what
 * reached the fake socket.
 */
#include "AppFixture.h"

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

class AppEndings : public AppFixture {
protected:
    // A recording whose site said ready after `heldFor` of audio.
    void recordReadyAfter(Millis heldFor)
    {
        ASSERT_TRUE(attach(sessionPage(), true, false));
        // The socket is opened before the wait, so the audio of heldFor is held for a link that is
        // not ready yet.
        sockets->opened();
        advance(heldFor);
        siteSays(R"({"type":"ready"})");
    }
    // The owner speaks on, so stopping capture closes an open turn.
    void ownerSpeaksOn()
    {
        for (int i = 0; i < 10; ++i) {
            std::vector<float> samples(static_cast<size_t>(FRAME), 0.0f);
            // The second half of each frame is loud, enough for an open turn.
            std::fill(samples.begin() + FRAME / 2, samples.end(), 0.5f);
            mixer->pushMic(std::move(samples));
            advance(80ms);
        }
    }
    // The binary bytes that reached the socket, and where the end of the stream came.
    size_t binaryBytes(const FakeWebSocket::Record& record) const
    {
        size_t bytes = 0;
        for (const auto& sent : record.sent)
            if (sent.binary) bytes += sent.data.size();
        return bytes;
    }
    bool endStreamIsLast(const FakeWebSocket::Record& record) const
    {
        // True only when the last message sent is the text endStream.
        return !record.sent.empty() && record.sent.back() == FakeWebSocket::Sent{false, R"({"type":"endStream"})"};
    }
};

}  // namespace

TEST_F(AppEndings, StopSendsEverythingHeldBeforeTheEndOfTheStreamThenCloses)
{
    recordReadyAfter(20s);
    // 0.5 s into the hand-over only a couple of the held seconds have gone.
    advance(500ms);
    auto& record = socket();
    // At 48000 bytes a second, 10 s is 480000 bytes, under half of the 20 s held.
    ASSERT_LT(binaryBytes(record), size_t(10 * 48000));
    // Frames made so far are what was sent plus what is still held, over 3840 bytes a frame.
    // Example: 200000 sent and 760000 held give 960000 bytes, or 250 frames.
    const std::int64_t framesMade = [&] {
        std::int64_t sent = static_cast<std::int64_t>(binaryBytes(record)) + preRoll->held().bytes;
        return sent / 3840;
    }();
    // The devices take a while to stop, and the mixer makes frames meanwhile: those come before the
    // end of the stream too, never after it.
    taps.back()->whileStopping = [this] { advance(200ms); };
    app->stop();
    time->runUntilIdle();
    EXPECT_TRUE(endStreamIsLast(record)) << "nothing follows the end of the stream";
    EXPECT_GE(static_cast<std::int64_t>(binaryBytes(record)) / 3840, framesMade)
        << "all held audio arrives before the end of the stream";
    // Audio goes out only in whole 3840-byte frames.
    EXPECT_EQ(binaryBytes(record) % 3840, 0u);
    EXPECT_EQ(log.added().find("pre-roll: discarded"), std::string::npos) << "nothing held was thrown away";
    EXPECT_TRUE(record.closeCodes.empty());
    // Past the one second after the end of the stream, so the close can go out.
    advance(1100ms);
    EXPECT_EQ(record.closeCodes, std::vector<int>{1000}) << "the socket closes a second after the end";
    EXPECT_EQ(stores->latest().rec, Rec::ended);
    EXPECT_FALSE(stores->latest().closed) << "the store stays while the site finishes the notes";
    EXPECT_FALSE(state().recording.note);
}

TEST_F(AppEndings, StopRoutesTheOpenTurnsEndToTheSession)
{
    recordReadyAfter(500ms);
    advance(1s);
    ownerSpeaksOn();
    app->stop();
    // Three seconds give the posting of the turn's edges time to run.
    advance(3s);
    EXPECT_EQ(postedEdges(), (std::vector<bool>{true, false})) << "the turn open at the stop is closed on the site";
    EXPECT_NE(log.added().find("session "), std::string::npos);
}

TEST_F(AppEndings, AudioHeldForALinkNeverReadyIsDroppedAndLogged)
{
    ASSERT_TRUE(attach(sessionPage(), true, false));
    advance(2s);
    app->stop();
    time->runUntilIdle();
    // Two seconds after the attach only 1.8 s are held, since the clock's first tick comes 200 ms
    // after the start.
    EXPECT_NE(log.added().find("pre-roll: discarded 1.8 s (the session ended)\n"), std::string::npos) << log.added();
    EXPECT_EQ(textsSent(socket()), std::vector<std::string>{R"({"type":"endStream"})"});
}

TEST_F(AppEndings, PauseAndResumeFromTheMenuAndFromThePage)
{
    recordReadyAfter(100ms);
    app->startVideo();
    auto& record = socket();
    app->togglePause();
    // togglePause then pause(false) pause twice, and the app stays in one pause.
    app->pause(false);
    EXPECT_TRUE(state().recording.paused) << "pausing twice is one pause";
    time->runUntilIdle();
    const size_t framesWhenPaused = record.sent.size();
    advance(2s);
    EXPECT_EQ(record.sent.size(), framesWhenPaused) << "nothing is sent while paused";
    // The call tap is released while paused.
    EXPECT_FALSE(state().capture.tap);
    app->resume(false);
    advance(500ms);
    EXPECT_GT(record.sent.size(), framesWhenPaused);
    siteSays(R"({"type":"pause"})");
    siteSays(R"({"type":"resume"})");
    // Only the menu's pause and resume were sent, not the page's.
    EXPECT_EQ(textsSent(record), (std::vector<std::string>{R"({"type":"pause"})", R"({"type":"resume"})"}))
        << "the page's own pause and resume are not echoed";
    const std::string lines = log.added();
    EXPECT_NE(lines.find("paused\n"), std::string::npos);
    EXPECT_NE(lines.find("paused from the page\n"), std::string::npos);
    EXPECT_NE(lines.find("resumed from the page\n"), std::string::npos);
    // Two pauses and two resumes, one pair from the menu and one from the page.
    EXPECT_EQ(seams->starting("screens."),
              (std::vector<std::string>{"screens.start:-", "screens.paused", "screens.resumed", "screens.paused",
                                        "screens.resumed"}));
    EXPECT_EQ(seams->count("video.paused"), 2u);
}

TEST_F(AppEndings, MutingLeavesTheMicrophoneOutUntilTheNextRecording)
{
    app->toggleMicMute();
    EXPECT_TRUE(state().recording.micMuted);
    ASSERT_TRUE(attach(sessionPage(), true, false));
    EXPECT_FALSE(state().recording.micMuted) << "a new recording starts with the microphone";
    app->toggleMicMute();
    EXPECT_TRUE(stores->latest().muted) << "the store mirrors the app";
    app->toggleMicMute();
    const std::string lines = log.added();
    EXPECT_NE(lines.find("microphone off: only the computer's sound is sent\n"), std::string::npos);
    // Two different positions for "microphone on" show the mic came back twice: once for the new
    // recording and once for the second toggle.
    EXPECT_NE(lines.rfind("microphone on\n"), lines.find("microphone on\n"));
}

TEST_F(AppEndings, DiscardingDeletesTheSessionOrKeepsItByTheSitesAnswer)
{
    // The URL the discard is posted to, on the first origin, with the session's token.
    const std::string discard = ORIGINS[0] + "/api/live/" + kToken + "/discard";
    const struct {
        const char* name;
        HttpResult answer;
        std::optional<std::string> kept;  // the text when the session stays
    } cases[] = {
        {"deleted", HttpResponse{200, "{}"}, std::nullopt},
        {"the site no longer knows it", HttpResponse{404, "Session NOT FOUND"}, std::nullopt},
        {"refused", HttpResponse{500, "boom"}, "boom"},
        {"no such host", TransportError{"Host app.norvex.example not found"}, "Host app.norvex.example not found"},
        {"time-out", TransportError{"Operation timed out", true}, "Operation timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seams->events.clear();
        LogTail tail;
        // The answer is set before the recording, so the discard's request gets it.
        http->replyFromNow("POST", discard, c.answer);
        state().start.claimKey = "claim-1";
        recordReadyAfter(100ms);
        app->startVideo();
        auto& record = socket();
        // Discarding drops the link and the session at once, but the store stays as the discarded
        // window.
        app->discardSession();
        EXPECT_FALSE(state().recording.link);
        EXPECT_FALSE(state().recording.session);
        const std::string store = "store" + std::to_string(stores->made.size());
        const std::shared_ptr<FakeAppStore> shown = stores->made.back();
        EXPECT_EQ(state().recording.discarded, shown) << "its window stays";
        // The video is discarded, then the store is closed before its state shows ended and
        // deleting.
        EXPECT_TRUE(seams->before("video.discard", store + ".close"));
        EXPECT_TRUE(seams->before(store + ".close", store + ".rec:ended"));
        EXPECT_TRUE(seams->before(store + ".close", store + ".deletion:deleting")) << "the window offers nothing";
        EXPECT_FALSE(seams->has("video.finish"));
        time->runUntilIdle();
        const auto request = http->requests().back();
        EXPECT_EQ(request.url, discard);
        // The discard carries the claim key and allows 15 s for the answer.
        EXPECT_EQ(FakeHttpClient::header(request, "X-Norvex-Claim-Key"), "claim-1");
        EXPECT_EQ(request.timeout, std::chrono::milliseconds(15000));
        // Past the one second after which the socket closes.
        advance(1100ms);
        if (!c.kept) {
            EXPECT_EQ(record.closeCodes, std::vector<int>{1000});
            EXPECT_FALSE(endStreamIsLast(record)) << "a deleted session gets no end of stream";
            EXPECT_FALSE(state().recording.note);
            EXPECT_NE(tail.added().find("the cancelled session was deleted\n"), std::string::npos);
            EXPECT_EQ(shown->deletion, Deletion::deleted);
            EXPECT_FALSE(state().recording.session);
            EXPECT_EQ(state().recording.discarded, shown);
            // A deleted session is started once and not followed again; a kept one is started a
            // second time.
            EXPECT_EQ(seams->count(store + ".start"), 1u) << "a deleted session is not followed again";
        } else {
            // Shown and followed as any session that ended.
            EXPECT_EQ(shown->deletion, Deletion::none);
            EXPECT_EQ(shown->rec, Rec::ended);
            EXPECT_EQ(state().recording.session, shown);
            EXPECT_FALSE(state().recording.discarded);
            EXPECT_TRUE(seams->has(store + ".deletion:none"));
            EXPECT_EQ(seams->count(store + ".start"), 2u) << "followed again";
            EXPECT_TRUE(endStreamIsLast(record)) << "a kept session is ended normally";
            EXPECT_EQ(state().recording.note, "The session could not be deleted: " + *c.kept);
            EXPECT_TRUE(seams->has("desktop.notify:norvex kept the session|It could not be deleted (" + *c.kept +
                                   "). It was stopped; delete it from its page."));
            EXPECT_NE(tail.added().find("discard failed: " + *c.kept + "\n"), std::string::npos);
        }
    }
}

TEST_F(AppEndings, ADeletedSessionsWindowFollowsTheAppUntilTheNextSessionsTakesItsPlace)
{
    const std::string discard = ORIGINS[0] + "/api/live/" + kToken + "/discard";
    http->replyFromNow("POST", discard, HttpResponse{200, "{}"});
    state().account.account = "ada@example.com";
    recordReadyAfter(100ms);
    app->discardSession();
    time->runUntilIdle();
    FakeAppStore& deleted = stores->latest();
    ASSERT_EQ(state().recording.discarded, stores->made.back());
    ASSERT_EQ(deleted.deletion, Deletion::deleted);

    // Its Setup page shows what changes elsewhere, as every page does.
    app->setPref(Pref::autoRecord, false);
    EXPECT_FALSE(deleted.currentPrefs.autoRecord);
    state().account.account.reset();
    app->pushPrefs();
    EXPECT_FALSE(deleted.currentPrefs.account) << "signed out";

    // A deletion still under way when the next session came: its answer leaves that one alone.
    http->holdReplies(true);
    ASSERT_TRUE(attach(sessionPage()));
    EXPECT_FALSE(state().recording.discarded) << "the next session's window took its place";
    app->discardSession();
    ASSERT_TRUE(attach(sessionPage()));
    const std::shared_ptr<AppStore> next = state().recording.session;
    // The discard's late answer, a 500, must not touch the session attached after it.
    ASSERT_TRUE(http->answer("POST", discard, HttpResponse{500, "boom"}));
    time->runUntilIdle();
    EXPECT_EQ(state().recording.session, next);
    EXPECT_FALSE(state().recording.discarded);
    // The store before the newest stays in deleting, since its window was replaced.
    EXPECT_EQ(stores->made[stores->made.size() - 2]->deletion, Deletion::deleting) << "its window is gone";
}

TEST_F(AppEndings, ADeletedSessionGetsNoOwnerSpeechNotEvenTheClosingEdge)
{
    http->replyFromNow("POST", ORIGINS[0] + "/api/live/" + kToken + "/discard", HttpResponse{200, "{}"});
    recordReadyAfter(500ms);
    advance(1s);
    ownerSpeaksOn();
    app->discardSession();
    advance(5s);
    // No owner speech is posted for a deleted session, not even the end of the open turn.
    EXPECT_TRUE(requestsTo("/mic-speech").empty());
}

TEST_F(AppEndings, ALostConnectionIsToldAndLeavesTheCallToTheCallWatch)
{
    // The call goes on, so the call watch records it anew.
    const std::string lostNotice =
        "desktop.notify:Recording stopped|The connection to the site was lost. norvex records the call in a new "
        "session in a few seconds.";
    const struct {
        const char* name;
        int code;  // 0: no close frame
        std::string reason;
        bool lost;
    } cases[] = {
        {"the connection broke", 0, "", true},
        {"the site's server went away", 1001, "", true},
        {"the site ended the session", 1000, "", false},
        {"stopped from the page", 1000, "Stopped from the page", false},
    };
    // A call is detected, so after a lost connection the call watch can start a new session.
    capture->now.call = DetectedCall{"Zoom", "us.zoom.xos"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so only this case's ending can set skipped.
        state().start.skipped.reset();
        seams->events.clear();
        LogTail tail;
        recordReadyAfter(100ms);
        // Code 0 stands for no close frame, with the transport error as its text.
        sockets->closeFromSite(c.code, c.reason, c.code == 0 ? "The remote host closed the connection" : "");
        time->runUntilIdle();
        EXPECT_FALSE(state().recording.link);
        EXPECT_EQ(state().start.skipped.has_value(), !c.lost) << "only an end someone asked for skips the call";
        EXPECT_EQ(seams->has(lostNotice), c.lost);
        EXPECT_EQ(stores->latest().rec, Rec::ended);
        EXPECT_EQ(stores->latest().delivery, c.lost ? Delivery::lost : Delivery::sending);
        EXPECT_EQ(state().recording.note == std::optional<std::string>(kConnectionLostNote), c.lost);
        EXPECT_EQ(tail.added().find("the connection to the site was lost") != std::string::npos, c.lost);
    }
}

TEST_F(AppEndings, UntilTheSiteIsReadyTheAudioShowsAsHeldAndAfter30sTheNotificationSaysSo)
{
    const std::string heldNotice =
        "desktop.notify:The site has not taken the audio yet|norvex keeps the recording in memory (up to 300 s) and "
        "sends it once the site is ready.";
    const struct {
        const char* name;
        std::optional<Millis> readyAfter;
        bool told;
    } cases[] = {
        {"ready within 30 s", Millis(10000), false},
        {"ready after 40 s", Millis(40000), true},
        {"never ready", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seams->events.clear();
        LogTail tail;
        ASSERT_TRUE(attach(sessionPage(), true, false));
        sockets->opened();
        EXPECT_EQ(stores->latest().delivery, Delivery::held);
        // The never-ready case waits 45 s, past the 30 s mark.
        advance(c.readyAfter.value_or(Millis(45000)));
        if (c.readyAfter) {
            siteSays(R"({"type":"ready"})");
            EXPECT_EQ(stores->latest().delivery, Delivery::sending);
            // Another 35 s after ready show no late notice comes once the audio flows.
            advance(35s);
        }
        EXPECT_EQ(seams->count(heldNotice), c.told ? 1u : 0u);
        EXPECT_EQ(tail.added().find("site not ready after 30 s") != std::string::npos, c.told);
        // Stopped so each case starts with a new attach.
        app->stop();
    }
}

TEST_F(AppEndings, QuitWaitsForTheLinksCloseAndTerminationFinishesTheVideo)
{
    recordReadyAfter(100ms);
    app->startVideo();
    app->quit(App::QuitAsked::fromMenu);
    // At 500 ms the close has not gone out, since it follows the end of the stream by about a
    // second.
    advance(500ms);
    EXPECT_FALSE(seams->has("endProcess")) << "the close has not gone out yet";
    advance(1s);
    // The process ends only once the site answers the close.
    sockets->closeFromSite(1000, "");
    advance(200ms);
    EXPECT_TRUE(seams->has("endProcess"));
    EXPECT_EQ(seams->count("endProcess"), 1u);
    EXPECT_EQ(socket().closeCodes, std::vector<int>{1000});
    app->willTerminate();
    // On termination the video finishes before its queue is drained.
    EXPECT_TRUE(seams->before("video.finish", "video.queueDrained"));
}

TEST_F(AppEndings, QuitGivesUpOnASiteThatNeverAnswersTheClose)
{
    recordReadyAfter(100ms);
    app->quit(App::QuitAsked::fromMenu);
    // At 900 ms the close is still to come; by 10.1 s the app has given up waiting for an answer
    // and ended the process.
    advance(900ms);
    EXPECT_FALSE(seams->has("endProcess")) << "not before the close has gone out";
    advance(9200ms);
    EXPECT_TRUE(seams->has("endProcess"));
}
