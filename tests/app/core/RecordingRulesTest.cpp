/*
 * Table tests of the pure recording rules and of the crash line. Each case builds an input, calls
 * one free function and compares the result, with the case name in the failure message. They cover
 * the wait before a restart, when the watchdog asks for one, notes for refused sides and ended
 * sessions, which API results count as a deleted session, how prefs are derived from a view of the
 * app, and the text logged for an uncaught exception.
 */
#include "app/core/CrashLog.h"
#include "app/core/RecordingRules.h"
#include "site/ApiError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace norvex;
using namespace std::chrono_literals;

TEST(RecordingRules, ARestartRunsOnlyWhileRecordingAndWaitsOutTheFiveSecondsAfterTheLast)
{
    // A fixed now keeps the waits exact. With the five-second gap, last = now - 3 s gives 5000 -
    // 3000 = 2000 ms, and now - 4.9995 s leaves 0.5 ms, which is expected as 1 ms, so part
    // milliseconds round up. Exactly 5 s gives 0, and paused or unlinked gives no wait at all.
    const auto now = std::chrono::steady_clock::time_point(1000s);
    const struct {
        const char* name;
        bool linked;
        bool paused;
        std::chrono::steady_clock::time_point last;
        std::optional<std::chrono::milliseconds> wait;
    } cases[] = {
        {"never restarted", true, false, std::chrono::steady_clock::time_point::min(), 0ms},
        {"6 s ago", true, false, now - 6s, 0ms},
        {"exactly 5 s ago", true, false, now - 5s, 0ms},
        {"3 s ago", true, false, now - 3s, 2000ms},
        {"4.9995 s ago", true, false, now - 4999500us, 1ms},
        {"just now", true, false, now, 5000ms},
        {"paused", true, true, now - 60s, std::nullopt},
        {"no recording", false, false, now - 60s, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(restartWait(c.linked, c.paused, c.last, now), c.wait) << c.name;
}

TEST(RecordingRules, TheWatchdogWantsARestartForARunningSideSilentOverFourSeconds)
{
    // By the cases, WatchdogView's fields are, in order: linked, paused, restart pending, whether
    // the call side runs, whether the microphone side runs, and the seconds each side has been
    // silent. 4.0 s is not over the limit, so it gives no restart.
    const struct {
        const char* name;
        WatchdogView view;
        bool restart;
    } cases[] = {
        {"both fresh", {true, false, false, true, true, 0.5, 0.5}, false},
        {"call silent", {true, false, false, true, true, 4.1, 0.5}, true},
        {"microphone silent", {true, false, false, true, true, 0.5, 4.1}, true},
        {"exactly 4 s", {true, false, false, true, true, 4.0, 4.0}, false},
        {"silent side not running", {true, false, false, false, true, 60, 0.5}, false},
        {"paused", {true, true, false, true, true, 60, 60}, false},
        {"restart pending", {true, false, true, true, true, 60, 60}, false},
        {"no recording", {false, false, false, true, true, 60, 60}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(watchdogWantsRestart(c.view), c.restart) << c.name;
}

TEST(RecordingRules, NotesForWhatIsNotRecordedAndWhyASessionEnded)
{
    // No refused side gives no note, and one refused microphone gives the text below. Two refused
    // sides are joined with " or ".
    EXPECT_EQ(captureNote({}), std::nullopt);
    EXPECT_EQ(captureNote({kMicrophoneRefused}),
              "Recording without the microphone (check the input device in the sound settings)");
    EXPECT_EQ(refusedSides({kCallAudioRefused, kMicrophoneRefused}),
              std::string(kCallAudioRefused) + " or " + kMicrophoneRefused);

    // A session stopped from the page gives no note, while the other ending shown is prefixed with
    // "Last session ended: ".
    EXPECT_EQ(endNote("Stopped from the page by Ann."), std::nullopt);
    EXPECT_EQ(endNote("The session ended."), "Last session ended: The session ended.");
}

TEST(RecordingRules, OnlyTheSitesOwnNotFoundCountsAsDeleted)
{
    // Only a success or a 404 from the site counts as deleted. A transport error whose text says
    // not found does not count, and neither does a time-out or a 500.
    const struct {
        const char* name;
        ApiResult result;
        bool deleted;
    } cases[] = {
        {"2xx", ApiResult::success("{}"), true},
        {"the site does not know it", ApiResult::failure(ApiError{"Session NOT FOUND", 404}), true},
        {"the site refuses", ApiResult::failure(ApiError{"boom", 500}), false},
        {"no such host", ApiResult::failure(TransportError{"Host app.norvex.example not found"}), false},
        {"time-out", ApiResult::failure(TransportError{"Operation canceled", true}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(countsAsDeleted(c.result), c.deleted) << c.name;
}

TEST(RecordingRules, PrefsShowTheAppAsTheWindowNeedsIt)
{
    // The base sets only an origin and a mic state. Its prefs show host and port without the
    // scheme, unknown versions as "? (?)", and the mic as off because nothing is linked.
    PrefsView base;
    base.firstOrigin = "https://app.norvex.example:8443";
    base.micState = MicState::silent({"org.mozilla.firefox"}, true);
    const Prefs plain = prefsOf(base);
    EXPECT_EQ(plain.site, "app.norvex.example:8443");
    EXPECT_EQ(plain.version, "? (?)");
    EXPECT_EQ(plain.mic, MicState::off()) << "the microphone's state shows only while recording";
    EXPECT_FALSE(plain.needsScreenPermission);
    EXPECT_FALSE(plain.needsAccessibility);

    // Each case copies the base, changes one thing and checks one property, so each rule is tested
    // on its own.
    const struct {
        const char* name;
        void (*change)(PrefsView&);
        bool (*holds)(const Prefs&);
    } cases[] = {
        {"key screens without permission", [](PrefsView& v) { v.keyScreens = true; },
         [](const Prefs& p) { return p.needsScreenPermission && p.needsAccessibility; }},
        {"video wanted without permission", [](PrefsView& v) { v.videoWanted = true; },
         [](const Prefs& p) { return p.needsScreenPermission && !p.needsAccessibility; }},
        {"both allowed",
         [](PrefsView& v) {
             v.keyScreens = true;
             // The chained assignment grants both permissions, so key screens then need neither.
             v.screenRecordingAllowed = v.accessibilityTrusted = true;
         },
         [](const Prefs& p) { return !p.needsScreenPermission && !p.needsAccessibility; }},
        {"voice agents need an account", [](PrefsView& v) { v.voiceEnabled = true; },
         [](const Prefs& p) { return !p.voiceAgents; }},
        {"voice agents with an account",
         [](PrefsView& v) {
             v.voiceEnabled = true;
             v.account = "";
         },
         [](const Prefs& p) { return p.voiceAgents && p.account == ""; }},
        {"versions", [](PrefsView& v) { v.shortVersion = "1.2", v.buildVersion = "42"; },
         [](const Prefs& p) { return p.version == "1.2 (42)"; }},
        {"a build numbered as its version", [](PrefsView& v) { v.shortVersion = v.buildVersion = "0.1.0"; },
         [](const Prefs& p) { return p.version == "0.1.0"; }},
        {"microphone while recording", [](PrefsView& v) { v.linked = true; },
         [](const Prefs& p) { return p.mic == MicState::silent({"org.mozilla.firefox"}, true); }},
        {"an origin without a host", [](PrefsView& v) { v.firstOrigin = "not a url"; },
         [](const Prefs& p) { return p.site == "not a url"; }},
    };
    for (const auto& c : cases) {
        PrefsView view = base;
        c.change(view);
        EXPECT_TRUE(c.holds(prefsOf(view))) << c.name;
    }
}

TEST(CrashLog, NamesTheExceptionAndItsText)
{
    // The line names the exception's type and its what() text. A non-std exception gives its type
    // with empty text, and a null pointer is reported as terminate.
    EXPECT_EQ(crashLine(std::make_exception_ptr(std::runtime_error("boom"))), "crashed: std::runtime_error: boom");
    EXPECT_EQ(crashLine(std::make_exception_ptr(42)), "crashed: int: ");
    EXPECT_EQ(crashLine(nullptr), "crashed: terminate: ");
}
