/*
 * Tests of the app core's settings and launch paths, run against a fixture of fakes. Preferences
 * wires an extra idle store into the app before each test and then clears the recorded seam
 * events, so each expectation sees only what the test itself triggers. The cases drive the store's
 * callbacks and check three effects: events logged on the seams, fields of the shared app state,
 * and the prefs pushed back into the store. Launch overrides launchFirst to return false, so the
 * app is built but not launched, and each test calls launch itself.
 */
#include "AppFixture.h"

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

class Preferences : public AppFixture {
protected:
    // Initialised during fixture construction, which is before SetUp, with the fixture's seams, so
    // events caused through this store land in the same list the tests read.
    std::shared_ptr<FakeAppStore> idle = std::make_shared<FakeAppStore>(seams, "idle");

    void SetUp() override
    {
        AppFixture::SetUp();
        state().recording.idleStore = idle;
        app->wire(*idle);
        // Wiring may itself log events; clearing them here keeps them out of the has() checks that
        // follow.
        seams->events.clear();
    }
};

class Launch : public AppFixture {
protected:
    // Leaving launch to each test lets launch(false) and launch(true) be compared from an empty
    // event list.
    bool launchFirst() const override { return false; }
};

}  // namespace

TEST_F(Preferences, TheWindowsCallbacksReachTheApp)
{
    // Each case pairs a callback with the seam event it must produce; the name goes into the
    // failure message so that a broken case can be told apart.
    const struct {
        const char* name;
        std::function<void(StoreCallbacks&)> call;
        std::string event;
    } cases[] = {
        {"sign in", [](StoreCallbacks& c) { c.onSignIn(); }, "desktop.signIn"},
        {"sign out", [](StoreCallbacks& c) { c.onSignOut(); }, "desktop.signOut"},
        {"browser", [](StoreCallbacks& c) { c.onOpenBrowser(); }, "desktop.openSession"},
        {"open the site", [](StoreCallbacks& c) { c.onMenuAction(MenuAction::openSite); },
         "desktop.browser:" + ORIGINS[0]},
        {"about", [](StoreCallbacks& c) { c.onMenuAction(MenuAction::about); }, "desktop.menu:1"},
        {"fix the microphone", [](StoreCallbacks& c) { c.onMenuAction(MenuAction::fixMic); }, "desktop.menu:5"},
        {"voice agents", [](StoreCallbacks& c) { c.onMenuAction(MenuAction::voiceAgent); }, "voiceAgentWindow.show"},
        {"key screens", [](StoreCallbacks& c) { c.onPref(Pref::keyScreens, false); }, "desktop.toggleKeyScreens"},
    };
    // The cases share one app and events are not cleared between them, so each check shows only
    // that its event was logged at some point.
    for (const auto& c : cases) {
        c.call(idle->callbacks);
        EXPECT_TRUE(seams->has(c.event)) << c.name;
    }
    // Dismissing the microphone hint is checked on both sides: in the app state and in the prefs
    // pushed back to the store.
    idle->callbacks.onMenuAction(MenuAction::dismissMic);
    EXPECT_TRUE(state().capture.micDismissed);
    EXPECT_TRUE(idle->currentPrefs.micDismissed);

    // onMicMute toggles, so a second call returns micMuted to false.
    idle->callbacks.onMicMute();
    EXPECT_TRUE(state().recording.micMuted);
    idle->callbacks.onMicMute();
    EXPECT_FALSE(state().recording.micMuted);

    // The created reply is queued before onStart sends the request; runUntilIdle lets the reply
    // arrive before link is checked.
    replyToStart(0, created());
    idle->callbacks.onStart();
    time->runUntilIdle();
    ASSERT_TRUE(state().recording.link);
    idle->callbacks.onPause();
    EXPECT_TRUE(state().recording.paused);
    idle->callbacks.onPause();
    EXPECT_FALSE(state().recording.paused);
    idle->callbacks.onStop();
    EXPECT_FALSE(state().recording.link);

    // The callbacks are copied before the app is dropped. Once the weak pointer shows the app was
    // destroyed, calling the copies must not crash, and that is all this part asserts.
    std::weak_ptr<App> gone = app;
    StoreCallbacks kept = idle->callbacks;
    app.reset();
    ASSERT_TRUE(gone.expired());
    kept.onStart();
    kept.onMenuAction(MenuAction::dismissMic);
    SUCCEED() << "callbacks of an app that is gone do nothing";
}

TEST_F(Preferences, SwitchesChangeOnlyWhenTheyDifferAndEveryChangeIsPushed)
{
    // No autoRecord value is stored yet, and the pushed prefs already show it on.
    EXPECT_TRUE(idle->currentPrefs.autoRecord) << "a missing switch counts as on";
    // The stored "yes" must survive onPref(true), which shows the app reads it as equal to true
    // and skips the write.
    defaults->set("showWindow", "yes");
    idle->callbacks.onPref(Pref::showWindow, true);
    EXPECT_EQ(defaults->value("showWindow"), nlohmann::json("yes")) << "equal values change nothing";

    idle->callbacks.onPref(Pref::autoRecord, false);
    EXPECT_EQ(defaults->value("autoRecord"), nlohmann::json(false));
    EXPECT_FALSE(idle->currentPrefs.autoRecord);
    idle->callbacks.onPref(Pref::showWindow, false);
    EXPECT_EQ(defaults->value("showWindow"), nlohmann::json(false));
    idle->callbacks.onPref(Pref::keepVideo, true);
    EXPECT_TRUE(state().account.keepVideo);
    EXPECT_TRUE(idle->currentPrefs.keepVideo);

    // The login switch goes through the login item fake. When that fails, the switch stays on and
    // the failure becomes the note, prefixed with "Open at login: ".
    idle->callbacks.onPref(Pref::login, true);
    EXPECT_TRUE(loginItem->on);
    EXPECT_TRUE(idle->currentPrefs.login);
    loginItem->failure = "permission denied";
    idle->callbacks.onPref(Pref::login, false);
    EXPECT_TRUE(loginItem->on);
    EXPECT_EQ(idle->currentPrefs.note, "Open at login: permission denied");
    // A note containing a newline is set directly, to check that pushing turns the newline into a
    // space.
    state().recording.note = "Open at login:\npermission denied";
    app->pushPrefs();
    EXPECT_EQ(idle->currentPrefs.note, "Open at login: permission denied") << "the settings show the note on one line";

    // A push and a render that change nothing must not raise the store's write count; the
    // autoRecord change made earlier must appear in the log as its own line.
    const int writes = idle->prefsWrites;
    app->pushPrefs();
    app->render();
    EXPECT_EQ(idle->prefsWrites, writes) << "unchanged prefs are not written again";
    EXPECT_NE(log.added().find("record calls automatically: off\n"), std::string::npos);
}

TEST_F(Preferences, TheDesktopsLaterAccessibilityAnswerReachesTheWindows)
{
    // Accessibility starts refused, so the store is told it is needed. The capture fake then holds
    // a callback registered by the app, and firing it must update the store without another
    // pushPrefs.
    capture->accessibility = false;
    app->pushPrefs();
    ASSERT_TRUE(idle->currentPrefs.needsAccessibility);
    capture->accessibility = true;
    ASSERT_TRUE(capture->accessibilityChanged) << "the app follows the answers as they come";
    capture->accessibilityChanged();
    EXPECT_FALSE(idle->currentPrefs.needsAccessibility);
}

TEST_F(Preferences, StoresFollowTheRecordingState)
{
    // With a created reply queued, primary() marks the idle store as starting at once; after the
    // reply, a session store is made.
    replyToStart(0, created());
    app->primary();
    EXPECT_TRUE(idle->currentPrefs.starting);
    time->runUntilIdle();
    // latest() is the store made for this session; both it and the idle store must follow pause
    // and stop.
    FakeAppStore& session = stores->latest();
    EXPECT_EQ(session.rec, Rec::recording);
    EXPECT_EQ(idle->rec, Rec::recording);
    app->pause(false);
    EXPECT_EQ(session.rec, Rec::paused);
    EXPECT_EQ(idle->rec, Rec::paused);
    // The mic state is changed directly, and render must carry it to the session store while the
    // recording is linked.
    state().capture.micState = MicState::silent({}, false);
    app->render();
    EXPECT_EQ(session.currentPrefs.mic, MicState::silent({}, false));
    app->stop();
    EXPECT_EQ(session.rec, Rec::ended);
    EXPECT_EQ(session.currentPrefs.mic, MicState::off()) << "shown only while a recording is attached";
    // Once the session store reports it is owned, the app's pending claim key is cleared.
    session.onOwned();
    EXPECT_FALSE(state().start.claimKey);
}

TEST_F(Launch, LaunchPreparesEverythingOnceAndShowsTheWindowUnlessAtLogin)
{
    // Old "mic" and "echo" values must be removed by launch.
    defaults->set("mic", "old");
    defaults->set("echo", 3);
    app->launch(false);
    EXPECT_FALSE(defaults->value("mic"));
    EXPECT_FALSE(defaults->value("echo"));
    EXPECT_TRUE(mixer->gate().enabled);
    EXPECT_NE(log.added().find("started, version 42\n"), std::string::npos);
    // The launch events are compared as an exact ordered list. watchCalls is not among them and
    // appears only after two seconds of fake time.
    EXPECT_EQ(seams->events, (std::vector<std::string>{
                                 "desktop.checkAccount", "capture.sendLeftovers", "desktop.registerNotifications",
                                 "desktop.askNotifications:logged", "desktop.showStatusItem", "desktop.openWindow"}));
    advance(2s);
    EXPECT_TRUE(seams->has("desktop.watchCalls"));

    seams->events.clear();
    // Reopening while the app runs must activate it before opening the window.
    app->reopen();
    EXPECT_TRUE(seams->before("desktop.activate", "desktop.openWindow"));
    EXPECT_NE(log.added().find("opened again while running: showing the window\n"), std::string::npos);
}

TEST_F(Launch, ALoginLaunchOpensNoWindowAndAsksNothingWithAutomaticRecordingOff)
{
    // With a login launch and automatic recording off, no window opens and no notification
    // permission of any kind is asked for.
    defaults->set("autoRecord", false);
    app->launch(true);
    EXPECT_FALSE(seams->has("desktop.openWindow"));
    EXPECT_TRUE(seams->starting("desktop.askNotifications").empty());
}

TEST_F(Launch, ATerminationRequestIsLoggedAndEndsTheProcess)
{
    app->launch(true);
    // A termination request ends the process at once and logs the signal's name; willTerminate
    // then logs its exit line and drains the video queue.
    termination->request("SIGINT");
    EXPECT_TRUE(seams->has("endProcess"));
    EXPECT_NE(log.added().find("quitting: SIGINT asked the app to end\n"), std::string::npos) << log.added();
    app->willTerminate();
    EXPECT_NE(log.added().find("exiting\n"), std::string::npos);
    EXPECT_TRUE(seams->has("video.queueDrained"));
}

// Each way the person quits is logged as its own.
TEST_F(Launch, QuittingWhileIdleEndsOnTheNextTurn)
{
    // Each way of quitting must log only its own line. The last check looks for the other way's
    // text and expects it to be absent.
    const struct {
        App::QuitAsked asked;
        const char* line;
    } ways[] = {
        {App::QuitAsked::fromMenu, "quit from the menu\n"},
        {App::QuitAsked::byCtrlQ, "quit with Ctrl+Q\n"},
    };
    app->launch(true);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.line);
        // A fresh tail for each way, so that lines from the previous iteration are not read.
        const LogTail tail;
        seams->events.clear();
        app->quit(way.asked);
        // Quitting is deferred: endProcess appears only after the fake clock runs the pending
        // work.
        EXPECT_FALSE(seams->has("endProcess"));
        time->runUntilIdle();
        EXPECT_TRUE(seams->has("endProcess"));
        const std::string added = tail.added();
        EXPECT_NE(added.find(way.line), std::string::npos) << added;
        EXPECT_EQ(added.find(way.asked == App::QuitAsked::byCtrlQ ? "quit from the menu" : "quit with Ctrl+Q"),
                  std::string::npos)
            << added;
    }
}

TEST_F(Launch, TheIdleWindowsStoreIsMadeOnceOnTheFirstOriginAndWired)
{
    // The account is set before the store is first made, so it must be copied in at creation.
    state().account.account = "ana@example.com";
    // A second call returns the same pointer, and the seam count shows makeIdle ran once, for the
    // first origin.
    const std::shared_ptr<AppStore> first = app->idleStore();
    EXPECT_EQ(app->idleStore(), first);
    EXPECT_EQ(seams->count("stores.makeIdle:" + ORIGINS[0]), 1u);
    ASSERT_EQ(stores->idle, first);
    EXPECT_EQ(stores->idle->account, "ana@example.com");
    EXPECT_EQ(stores->idle->currentPrefs, app->currentPrefs()) << "the app's prefs are pushed";
    ASSERT_TRUE(stores->idle->callbacks.onStop);
    stores->idle->callbacks.onMicMute();
    EXPECT_TRUE(state().recording.micMuted) << "its callbacks reach the app";
}
