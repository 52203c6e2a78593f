/*
 * Tests how the app starts a recording session and what it does when the site's answer fails. The
 * cases cover attaching a created session, reporting failures by how the start began, falling back
 * to the next start origin, retrying an automatic start while the call lasts, discarding a session
 * created after a cancel, and refusing a second start. Each test drives the app through
 * AppFixture's fakes (capture, http, time, stores, seams) and checks state(), the recorded seam
 * events and the log. Fake time is run with runUntilIdle or advance so pending asynchronous steps
 * finish before the checks.
 */
#include "AppFixture.h"
#include "util/ShortText.h"

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

// The call the fake capture reports in automatic starts; a failed automatic start records its
// bundle as skipped.
const DetectedCall kZoom{"Zoom", "us.zoom.xos"};

class AppStart : public AppFixture {
protected:
    // An automatic start of a call that is going on, with its pre-roll running.
    void startAutomatically()
    {
        // The call is made visible before the pre-roll and the start, so the start sees a call
        // still going on. autoStarted is set on the state next to the true flag passed to start().
        capture->now.call = kZoom;
        app->startPreRoll();
        state().start.autoStarted = true;
        app->start("Zoom call", true);
        // Lets the start request and its reply handling finish before the caller checks state.
        time->runUntilIdle();
    }
    // Returns, in request order, the origin of each start request: the URL cut at "/api/". For
    // example, ".../api/live/start" keeps only the scheme and host. Retry rounds therefore show up
    // as repeated origins.
    std::vector<std::string> startOrigins() const
    {
        std::vector<std::string> asked;
        for (const auto& request : http->requests())
            if (request.url.find("/api/live/start") != std::string::npos)
                asked.push_back(request.url.substr(0, request.url.find("/api/")));
        return asked;
    }
};

}  // namespace

TEST_F(AppStart, ACreatedSessionIsAttachedWithItsClaimAndVideo)
{
    // The key is stored and idle time is run before the start, so the start request can carry it.
    deviceKey->store("device-key-1");
    time->runUntilIdle();
    startManually(created(R"(,"keep":{"video":true})"));
    EXPECT_FALSE(state().start.starting);
    ASSERT_TRUE(state().recording.link);
    EXPECT_EQ(state().recording.link->page(), sessionPage());
    EXPECT_EQ(state().start.claimKey, "claim-1");
    ASSERT_EQ(capture->videos.size(), 1u);
    ASSERT_EQ(stores->infos.size(), 1u);
    EXPECT_EQ(stores->infos[0].claim, "claim-1");
    EXPECT_FALSE(stores->infos[0].owned) << "a claimed session is not the account's yet";
    const auto request = http->requests().at(0);
    // The stored device key goes out as a bearer token on the first request.
    EXPECT_EQ(FakeHttpClient::header(request, "Authorization"), "Bearer device-key-1");
    // Notification permission must be asked before the first store is made.
    EXPECT_TRUE(seams->before("desktop.askNotifications", "stores.make:store1"));
}

TEST_F(AppStart, AnswersThatFailAreReportedByHowTheStartBegan)
{
    // Manual failures raise an alert and automatic ones a notification. A 409 naming a bot on an
    // automatic start asks about the bot instead. In the long-text case, 30 characters of text,
    // then kShortTextMostCharacters − 31 x's, then a one-character ellipsis make exactly
    // kShortTextMostCharacters. The log shows the newline as a space.
    const struct {
        const char* name;
        HttpResult reply;
        bool automatic;
        std::string event;  // on the seams
        std::string logLine;
    } cases[] = {
        {"a page the link refuses", HttpResponse{201, R"({"url":"https://elsewhere.example/r/)" + kToken + R"("})"},
         false, "desktop.alert:Could not start recording: The site answered 201.",
         "start failed: 201 The site answered 201."},
        {"the site's text", HttpResponse{500, "Too many sessions.\n"}, false,
         "desktop.alert:Could not start recording: Too many sessions.", "start failed: 500 Too many sessions."},
        {"a long text on many lines", HttpResponse{500, "Too many sessions.\nTry later. " + std::string(100000, 'x')},
         true,
         "desktop.notify:norvex could not start recording|Could not start recording: Too many sessions.\nTry later. " +
             std::string(kShortTextMostCharacters - 31, 'x') + "…",
         "start failed: 500 Too many sessions. Try later. " + std::string(kShortTextMostCharacters - 31, 'x') + "…\n"},
        {"a page of markup", HttpResponse{502, "<html>bad gateway</html>"}, true,
         "desktop.notify:norvex could not start recording|Could not start recording: The site answered 502.",
         "start failed: 502 The site answered 502."},
        {"the bot records a manual start's call", HttpResponse{409, R"({"bot":"b1"})"}, false,
         R"(desktop.alert:Could not start recording: {"bot":"b1"})", "start failed: 409"},
        {"the bot records an automatic start's call", HttpResponse{409, R"({"bot":"b1"})"}, true,
         "desktop.askBot:Zoom call", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Events and the log tail are reset for each case, so one case's output cannot satisfy the
        // next.
        seams->events.clear();
        LogTail tail;
        // Sets the reply of the first start origin, so each case fails on its first request.
        replyToStart(0, c.reply);
        if (c.automatic) {
            startAutomatically();
        } else {
            app->primary();
            time->runUntilIdle();
        }
        EXPECT_TRUE(seams->has(c.event)) << testing::PrintToString(seams->events);
        // The bot prompt logs no failure line, so its case leaves logLine empty and skips the
        // check.
        if (!c.logLine.empty()) {
            EXPECT_NE(tail.added().find(c.logLine), std::string::npos) << tail.added();
        }
        EXPECT_FALSE(state().start.starting);
        EXPECT_FALSE(state().recording.link);
        // After the bot prompt the pre-roll is still running. The test stops capture and clears
        // the flag itself so the next case starts clean.
        if (c.event.rfind("desktop.askBot", 0) == 0) {
            EXPECT_TRUE(state().start.prerolling) << "the pre-roll waits for the prompt's answer";
            app->stopCapture();
            state().start.prerolling = false;
            continue;
        }
        EXPECT_FALSE(state().start.prerolling);
        EXPECT_FALSE(state().capture.tap) << "the failed start's pre-roll is stopped";
        // The note equals the event text from "Could not" on, so alert, notification and note
        // carry one message.
        EXPECT_EQ(state().recording.note, c.event.substr(c.event.find("Could not")));
        if (c.automatic) {
            // A failed automatic start marks the call's bundle as skipped.
            EXPECT_EQ(state().start.skipped, kZoom.bundle);
        }
    }
}

TEST_F(AppStart, TheSecondOriginIsAskedWhenTheFirstGivesNoAnswer)
{
    // A transport error on origin 0 sends the same start to origin 1, and the log names both
    // hosts.
    replyToStart(0, TransportError{"Connection refused"});
    replyToStart(1, created());
    app->primary();
    time->runUntilIdle();
    EXPECT_EQ(startOrigins(), (std::vector<std::string>{ORIGINS[0], ORIGINS[1]}));
    EXPECT_NE(log.added().find("start: app.norvex.example could not be reached (Connection refused); trying "
                               "live.norvex.example\n"),
              std::string::npos)
        << log.added();
    ASSERT_TRUE(state().recording.link);
    EXPECT_EQ(state().recording.link->site(), ORIGINS[1]) << "the relative page resolves on the origin that answered";
}

TEST_F(AppStart, AListOfOneOriginHasNoFallback)
{
    // ORIGINS and START_ORIGINS are globals shared with other tests. Only EXPECTs follow, so the
    // restore at the end is always reached.
    const std::vector<std::string> savedOrigins = ORIGINS;
    const size_t savedStartOrigins = START_ORIGINS;
    // One start origin, and one of the "origins" default that only pages may come from.
    ORIGINS = {ORIGINS[0], "https://pages.norvex.example"};
    // Only the first entry is used for starts, so the second entry is never asked and no fallback
    // exists.
    START_ORIGINS = 1;
    replyToStart(0, TransportError{"Connection refused"});
    app->primary();
    time->runUntilIdle();
    EXPECT_EQ(startOrigins(), std::vector<std::string>{ORIGINS[0]});
    EXPECT_TRUE(seams->has("desktop.alert:Could not start recording: Connection refused"))
        << testing::PrintToString(seams->events);
    // No "trying" line means no fallback was attempted.
    EXPECT_EQ(log.added().find("trying"), std::string::npos) << log.added();
    ORIGINS = savedOrigins;
    START_ORIGINS = savedStartOrigins;
}

TEST_F(AppStart, NoAnswerRetriesAnAutomaticStartWhileTheCallLasts)
{
    // Both origins fail, so the automatic start enters its retry run and keeps the pre-roll.
    replyToStart(0, TransportError{"Connection refused"});
    replyToStart(1, TransportError{"Connection refused"});
    startAutomatically();
    EXPECT_TRUE(state().start.starting);
    EXPECT_TRUE(state().start.retryingStart);
    EXPECT_TRUE(state().start.prerolling);

    advance(5s);
    // One round asks 2 origins, so after the first retry there are 2 + 2 = 4 requests.
    EXPECT_EQ(startOrigins().size(), 4u) << "both origins again, 5 s later";
    advance(5s);
    const std::string lines = log.added();
    const std::string retry =
        "start: no answer from the site; the call is kept in memory (up to 300 s) and the start "
        "is tried again every 5 s\n";
    ASSERT_NE(lines.find(retry), std::string::npos) << lines;
    // find equals rfind only if the retry line appears exactly once across the two failed retries.
    EXPECT_EQ(lines.find(retry), lines.rfind(retry)) << "logged once per retry run";

    // The next round's first origin answers. The recording attaches and keeps the pre-roll's
    // capture.
    replyToStart(0, created());
    advance(5s);
    ASSERT_TRUE(state().recording.link);
    EXPECT_FALSE(state().start.retryingStart);
    EXPECT_TRUE(state().capture.tap) << "the pre-roll's capture goes on into the recording";
}

TEST_F(AppStart, ARetryGivesUpWhenTheCallHasEnded)
{
    replyToStart(0, TransportError{"Connection refused"});
    replyToStart(1, TransportError{"Connection refused"});
    startAutomatically();
    // The call ends before the first retry. The retry then stops quietly: no alert, and only the
    // first round's 2 requests.
    capture->now.call.reset();
    advance(5s);
    EXPECT_FALSE(state().start.starting);
    EXPECT_FALSE(state().start.retryingStart);
    EXPECT_FALSE(state().start.prerolling);
    EXPECT_FALSE(state().capture.tap);
    EXPECT_TRUE(seams->starting("desktop.alert").empty());
    EXPECT_EQ(startOrigins().size(), 2u);
}

TEST_F(AppStart, NoAnswerFailsAManualStart)
{
    replyToStart(0, TransportError{"Connection refused"});
    // An empty transport error on the last origin is reported as "no answer from" its host, logged
    // with status 0.
    replyToStart(1, TransportError{""});
    app->primary();
    time->runUntilIdle();
    EXPECT_TRUE(seams->has("desktop.alert:Could not start recording: no answer from live.norvex.example"));
    EXPECT_NE(log.added().find("start failed: 0 no answer from live.norvex.example\n"), std::string::npos);
}

TEST_F(AppStart, ASessionCreatedAfterACancelIsDeletedNotAttached)
{
    // Held replies keep the start request in flight while the test cancels it and changes
    // claimKey.
    http->holdReplies(true);
    startAutomatically();
    state().start.startCancelled = true;    // the user cancelled while the site worked
    state().start.claimKey = "link-claim";  // and a link attached meanwhile
    http->holdReplies(false);
    // Prepares a reply for the discard request the cancelled start is expected to send.
    http->reply("POST", ORIGINS[0] + "/api/live/" + kToken + "/discard", 200, "{}");
    http->answer(created());
    time->runUntilIdle();
    EXPECT_FALSE(state().recording.link);
    EXPECT_FALSE(state().start.prerolling);
    EXPECT_FALSE(state().capture.tap);
    EXPECT_TRUE(stores->made.empty());
    const auto deletions = requestsTo("/api/live/" + kToken + "/discard");
    ASSERT_EQ(deletions.size(), 1u);
    // The discard carries the created session's claim ("claim-1"), not the claimKey set meanwhile.
    // That claimKey is left untouched.
    EXPECT_EQ(FakeHttpClient::header(deletions[0], "X-Norvex-Claim-Key"), "claim-1");
    EXPECT_EQ(state().start.claimKey, "link-claim");
}

TEST_F(AppStart, AStartUnderWayIsNotStartedAgain)
{
    // With replies held, two primary() calls and the idle store's onStart all arrive during one
    // start, and only one request may be pending.
    http->holdReplies(true);
    app->primary();
    app->primary();
    state().recording.idleStore = std::make_shared<FakeAppStore>(seams, "idle");
    app->wire(*state().recording.idleStore);
    dynamic_cast<FakeAppStore&>(*state().recording.idleStore).callbacks.onStart();
    EXPECT_EQ(http->pendingCount(), 1u);
}
