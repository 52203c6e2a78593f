/*
 * Tests the desktop shell's status item and menus on ShellFixture: what the item draws from the
 * app state, what a click does in each state, which menu entries a state shows, and where each
 * choice lands, whether as a session store request, app state, a handed decision, an opened page
 * or an alert. Tests set fields of state() or attach a session with chosen StoreFacts, then read
 * the fakes. Later tests check how the menu that the tray itself draws follows the state and the
 * windows before it is opened.
 */
#include "app/desktop/tray/ShellFixture.h"

#include "app/core/SiteAddresses.h"
#include "util/Log.h"

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

using DesktopShellStatus = ShellFixture;
using DesktopShellMenu = ShellFixture;

// The app starts before the desktop's tray.
class DesktopShellBeforeTheTray : public ShellFixture {
protected:
    void SetUp() override
    {
        // The item is marked absent before the fixture's own SetUp, so the launch happens with no
        // tray present.
        item->isPresent = false;
        ShellFixture::SetUp();
    }
};

// Facts of a session the user owns, with a Tavik mode, two voice agents and the rights to play and
// remove, so that the owner's entries appear in the menu.
StoreFacts ownedSession(const std::string& page)
{
    StoreFacts facts;
    facts.owned = true;
    facts.page = page;
    facts.tavikMode = "text";
    facts.voiceAgents = {{"agent-a", "Agent A"}, {"agent-b", "Agent B"}};
    facts.canPlay = true;
    facts.removable = true;
    return facts;
}

}  // namespace

TEST_F(DesktopShellStatus, TheItemShowsTheAppAndItsSessionStore)
{
    ASSERT_FALSE(item->shown.empty()) << "launch draws the item";
    EXPECT_EQ(item->shown.back().symbol, StatusSymbol::mark);
    EXPECT_EQ(item->shown.back().title, "");

    StoreFacts facts;
    facts.sameCall = true;
    attachSession(facts);
    // With no start time the title counts from the render and reads 0:00.
    state().recording.started.reset();
    app->render();
    EXPECT_EQ(item->shown.back().title, " 0:00") << "no start time yet counts from now";
    EXPECT_NE(item->shown.back().tooltip.find("Tavik is in this call through the meeting bot"), std::string::npos)
        << item->shown.back().tooltip;

    // 3599 s is 59 minutes 59 seconds, so the title reads 59:59.
    state().recording.started = time->wallNow() - 3599s;
    app->render();
    EXPECT_EQ(item->shown.back().title, " 59:59");
    // A countdown with a detected call puts its seconds on the badge and names the call in the
    // tooltip.
    state().start.countdown = 7;
    state().start.countdownCall = DetectedCall{"Zoom", "us.zoom.xos"};
    app->render();
    EXPECT_EQ(item->shown.back().badge, 7);
    EXPECT_EQ(item->shown.back().tooltip, "Recording the Zoom call. Click within 7 s to cancel and delete it.");
}

TEST_F(DesktopShellStatus, AClickDoesWhatTheStateAsks)
{
    // menuGesture picks the kind of click; handed names the one decision the case should hand
    // over; menu and starts say whether a menu opens and whether a start request goes out.
    const struct {
        const char* name;
        void (*set)(AppState&);
        bool menuGesture;
        const char* handed;  // or nothing
        bool menu;
        bool starts;
    } cases[] = {
        {"the cancel window", [](AppState& s) { s.start.countdown = 5; }, true, "cancelCountdown", false, false},
        {"the bot question", [](AppState& s) { s.calls.botAsk = 9; }, false, "continueHere", false, false},
        {"a start retry", [](AppState& s) { s.start.retryingStart = true; }, false, "cancelStartRetry", false, false},
        {"idle, a right click", [](AppState&) {}, true, nullptr, true, false},
        {"idle, a left click", [](AppState&) {}, false, nullptr, false, true},
        {"a start under way", [](AppState& s) { s.start.starting = true; }, false, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the state and puts the saved copy back at the end, so no case carries
        // into the next.
        AppState saved = state();
        c.set(state());
        handed.clear();
        const size_t menus = item->menus.size();
        const size_t starts = requestsTo("/api/live/start").size();
        item->click(c.menuGesture);
        time->runUntilIdle();
        // Every decision is checked: handed once when the case names it, and never otherwise.
        for (const char* decision : {"cancelCountdown", "continueHere", "cancelStartRetry"}) {
            const bool expected = c.handed && std::string(c.handed) == decision;
            EXPECT_EQ(std::count(handed.begin(), handed.end(), decision), expected ? 1 : 0) << decision;
        }
        // Only the idle right click opens a menu and only the idle left click starts; in the
        // cancel window the menu gesture still hands cancelCountdown.
        EXPECT_EQ(item->menus.size() > menus, c.menu);
        EXPECT_EQ(requestsTo("/api/live/start").size() > starts, c.starts);
        state() = saved;
    }
}

TEST_F(DesktopShellStatus, ALeftClickWhileRecordingOpensTheMenuAndNeverStops)
{
    attachSession();
    // A left click while recording opens the menu instead of stopping, and the link stays.
    item->click(false);
    ASSERT_EQ(item->menus.size(), 1u);
    EXPECT_TRUE(has(item->menus.back(), "Stop and finish"));
    EXPECT_NE(state().recording.link, nullptr);
}

TEST_F(DesktopShellMenu, EachOpeningReadsTheAppAndAsksForAFreshAccount)
{
    std::vector<MenuEntry> menu = openMenu();
    EXPECT_TRUE(has(menu, "Start recording"));
    EXPECT_TRUE(has(menu, "Sign in…"));
    EXPECT_EQ(std::count(handed.begin(), handed.end(), "checkAccount"), 1);

    state().account.account = "ada@example.com";
    state().account.voiceEnabled = true;
    // With an account and an owned session the menu lists the owner's entries and drops Start
    // recording.
    attachSession(ownedSession(sessionPage()));
    menu = openMenu();
    for (const char* title : {"Signed in as ada@example.com", "Tavik: text only", "Agent B", "Hide the session window",
                              "Open the whiteboard in the browser", "Remove Tavik from the call…"})
        EXPECT_TRUE(has(menu, title)) << title;
    EXPECT_FALSE(has(menu, "Start recording"));
}

TEST_F(DesktopShellMenu, EntriesReachTheStoreTheAppAndTheirParts)
{
    state().account.account = "ada@example.com";
    state().account.voiceEnabled = true;
    attachSession(ownedSession(sessionPage()));
    const struct {
        const char* title;
        const char* request;  // of the session store, or nothing
    } cases[] = {
        {"Tavik: voice", "setTavikMode:voice"},
        {"Agent B", "addVoiceAgent:agent-b"},
        {"Open the whiteboard in the browser", "openWhiteboard:"},
        {"Copy the whiteboard link", "copyWhiteboardLink:"},
        {"Open the session's documents in the browser", "openDocuments:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        sessions->requests.clear();
        openMenu();
        ASSERT_TRUE(item->choose(c.title));
        // Each entry makes exactly one store request, written as name:argument, with an empty
        // argument where the entry takes none.
        ASSERT_EQ(sessions->requests.size(), 1u);
        EXPECT_EQ(sessions->requests.front(), c.request);
    }

    openMenu();
    ASSERT_TRUE(item->choose("Send norvex notes to a meeting…"));
    EXPECT_TRUE(seams->has("voiceAgentWindow.show"));
    // Keep recording is offered while a finish countdown runs, and its choice is handed as
    // keepRecording.
    state().start.finishCountdown = 4;
    openMenu();
    ASSERT_TRUE(item->choose("Keep recording"));
    EXPECT_EQ(handed.back(), "keepRecording");
    openMenu();
    ASSERT_TRUE(item->choose("Pause"));
    EXPECT_TRUE(state().recording.paused);
    openMenu();
    ASSERT_TRUE(item->choose("Get the latest version…"));
    EXPECT_EQ(opened.back(), latestVersionPage(ORIGINS[0]));
    openMenu();
    ASSERT_TRUE(item->choose("About norvex"));
    ASSERT_EQ(alerts->abouts.size(), 1u);
    // The About box carries the app's version and the log file's path.
    EXPECT_EQ(alerts->abouts.back().version, "1.2 (42)");
    EXPECT_NE(alerts->abouts.back().credits.find(logFilePath()), std::string::npos);
    openMenu();
    ASSERT_TRUE(item->choose("Stop and finish"));
    EXPECT_EQ(state().recording.link, nullptr);
}

TEST_F(DesktopShellMenu, TheSessionPageOpensWithTheStoresOwnClaim)
{
    const struct {
        const char* name;
        std::optional<std::string> storeClaim;
        std::string expected;
    } cases[] = {
        {"a claimed session", "claim-1", sessionPage() + "#claim=claim-1"},
        {"an owned session", std::nullopt, sessionPage()},
    };
    attachSession();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFacts facts;
        facts.page = sessionPage();
        facts.claim = c.storeClaim;
        // The store's own claim for this session decides the key on the page's address.
        sessions->storeFacts[state().recording.session.get()] = facts;
        // Left from a start that was cancelled: another session's key.
        state().start.claimKey = "claim-of-a-cancelled-start";
        openMenu();
        ASSERT_TRUE(item->choose("Open the session in the browser"));
        // The key comes only from the store's claim: the stale claimKey is never used, and an
        // owned session opens the plain page.
        EXPECT_EQ(opened.back(), c.expected);
    }
}

TEST_F(DesktopShellMenu, TheMeetingBotLeavesOnlyWhenTheQuestionSaysRemove)
{
    attachSession(ownedSession(sessionPage()));
    // Buttons 1, -1 and 0 are tried; only 0 sends removeBot.
    for (const int button : {1, -1, 0}) {
        SCOPED_TRACE(button);
        sessions->requests.clear();
        openMenu();
        ASSERT_TRUE(item->choose("Remove Tavik from the call…"));
        // One question is open each round, so the answer closes it before the next round.
        ASSERT_EQ(alerts->openCount(), 1u);
        EXPECT_EQ(alerts->asked.back().message, "Remove Tavik from the call?");
        alerts->answer(button);
        EXPECT_EQ(sessions->requests,
                  button == 0 ? std::vector<std::string>{"removeBot:"} : std::vector<std::string>{});
    }
}

TEST_F(DesktopShellMenu, WindowEntriesFollowTheWindowsThemselves)
{
    attachSession();
    // The session window's fake, read after each entry is chosen.
    const auto& look = sessions->windows.at(state().recording.session.get());
    ASSERT_TRUE(look->shown) << "shown by default when recording starts";
    openMenu();
    ASSERT_TRUE(item->choose("Minimize window"));
    EXPECT_TRUE(look->mini);
    // Once the window is minimized, the entry is gone while the bubble shows.
    EXPECT_FALSE(has(openMenu(), "Minimize window")) << "not while the bubble shows";
    ASSERT_TRUE(item->choose("Hide the session window"));
    EXPECT_FALSE(look->shown);
    openMenu();
    ASSERT_TRUE(item->choose("Show the session window"));
    EXPECT_TRUE(look->shown);
    EXPECT_FALSE(look->expandedLast) << "the bubble comes back as it was";
}

TEST_F(DesktopShellStatus, AFailureTellsItWithTheWarningSign)
{
    // alert shows a warning box with the message unchanged.
    shell->alert("Could not start recording: Too many sessions.");
    ASSERT_EQ(alerts->asked.size(), 1u);
    EXPECT_EQ(alerts->asked.back().kind, Alert::Kind::warning);
    EXPECT_EQ(alerts->asked.back().message, "Could not start recording: Too many sessions.");
}

// The note is one line wherever it shows, also when a site's text in it has many.
TEST_F(DesktopShellStatus, TheNoteShowsOnOneLine)
{
    // The CRLF between the two sentences becomes one space, both in the tooltip and in the menu's
    // first entry.
    state().recording.note = "Could not start recording: Too many sessions.\r\nTry later.";
    app->render();
    const std::string line = "Could not start recording: Too many sessions. Try later.";
    // The tooltip begins with the note, followed by a newline.
    EXPECT_EQ(item->shown.back().tooltip.substr(0, line.size() + 1), line + "\n");
    const std::vector<MenuEntry>& menu = openMenu();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].title, line);
}

TEST_F(DesktopShellBeforeTheTray, TheItemGetsTheLookAndTheClicksForATrayToCome)
{
    EXPECT_EQ(log.added().find("status item:"), std::string::npos) << "the item says itself that no tray runs";
    ASSERT_FALSE(item->shown.empty()) << "launch draws the item for a tray to come";
    EXPECT_EQ(item->shown.back().symbol, StatusSymbol::mark);
    ASSERT_FALSE(item->offered.empty());
    // Once a tray is there, a click on the late item sends a start request.
    item->isPresent = true;
    item->click();
    time->runUntilIdle();
    EXPECT_FALSE(requestsTo("/api/live/start").empty()) << "a click on the late item starts a recording";
}

TEST_F(DesktopShellMenu, TheTraysOwnMenuFollowsTheStateAndItsEntriesWork)
{
    ASSERT_FALSE(item->offered.empty()) << "launch hands the item its menu";
    EXPECT_TRUE(has(item->offered.back(), "Start recording"));
    const size_t offers = item->offered.size();
    app->render();
    // A render that changes nothing hands over no new menu.
    EXPECT_EQ(item->offered.size(), offers) << "the same menu is handed over once";

    attachSession();
    EXPECT_FALSE(has(item->offered.back(), "Start recording"));
    EXPECT_TRUE(has(item->offered.back(), "Recording · 0:00"));
    // One second of virtual time moves the clock in the offered menu from 0:00 to 0:01.
    advance(1s);
    EXPECT_TRUE(has(item->offered.back(), "Recording · 0:01")) << "the clock goes on in the menu";

    // chooseOffered picks from the menu the tray draws; Pause turns the entry into Resume
    // recording.
    ASSERT_TRUE(item->chooseOffered("Pause"));
    EXPECT_TRUE(state().recording.paused);
    EXPECT_TRUE(has(item->offered.back(), "Resume recording"));
    EXPECT_EQ(std::count(handed.begin(), handed.end(), "checkAccount"), 1) << "each opening asks for a fresh account";
    EXPECT_TRUE(item->menus.empty()) << "the tray drew it; nothing popped up";
}

// Trays draw a menu that changes as it opens only in part: the windows' changes reach the tray's
// menu when they happen.
TEST_F(DesktopShellMenu, TheTraysOwnMenuFollowsTheWindowsBeforeItOpens)
{
    // Opening and hiding windows changes the offered menu right away, whether done through its
    // entry or by the shell directly.
    shell->openWindow();
    EXPECT_TRUE(has(item->offered.back(), "Hide the norvex window"));
    ASSERT_TRUE(item->chooseOffered("Hide the norvex window"));
    EXPECT_TRUE(has(item->offered.back(), "Open norvex window"));
    shell->openWindow();
    EXPECT_TRUE(has(item->offered.back(), "Hide the norvex window"));
    shell->hideWindows();
    EXPECT_TRUE(has(item->offered.back(), "Open norvex window"));
}

TEST_F(DesktopShellMenu, ASwitchFlippedInTheMenuShowsAtOnceInEveryWindow)
{
    shell->openWindow();
    attachSession();
    // Both the idle store and the session's store must take each change.
    const FakeAppStore& idle = *stores->idle;
    const FakeAppStore& session = stores->latest();
    const struct {
        const char* title;
        Pref pref;
    } switches[] = {
        {"Open at login", Pref::login},
        {"Record calls automatically (30 s to cancel)", Pref::autoRecord},
        {"Show the session window when recording starts", Pref::showWindow},
        {"Capture key screens", Pref::keyScreens},
    };
    for (const auto& flipped : switches) {
        SCOPED_TRACE(flipped.title);
        // Each switch is read before from the idle store, then compared after in both stores.
        const bool before = idle.currentPrefs.get(flipped.pref);
        openMenu();
        ASSERT_TRUE(item->choose(flipped.title));
        EXPECT_NE(idle.currentPrefs.get(flipped.pref), before);
        EXPECT_NE(session.currentPrefs.get(flipped.pref), before);
    }
}

TEST_F(DesktopShellMenu, AfterADeletionTheWindowEntriesActOnTheWindowOnScreen)
{
    // The discard address of the fixture's session token.
    const std::string discard = ORIGINS[0] + "/api/live/" + kToken + "/discard";
    const struct {
        const char* road;
        HttpResult answer;
        std::vector<std::string> entries;
        std::vector<std::string> absent;
    } roads[] = {
        {"deleted",
         HttpResponse{200, "{}"},
         {"Hide the norvex window", "Minimize window"},
         {"Open the session in the browser", "Hide the session window"}},
        {"kept", HttpResponse{500, "boom"}, {"Hide the session window", "Open the session in the browser"}, {}},
    };
    // A recording, its window shown, cancelled and deleted; the site answers `answer`.
    const auto cancelAndDelete = [&](const HttpResult& answer) {
        // The discard reply holds from now on, so each round gets its own answer.
        http->replyFromNow("POST", discard, answer);
        attachSession();
        const auto look = sessions->windows.at(state().recording.session.get());
        EXPECT_TRUE(look->shown);
        app->discardSession();
        time->runUntilIdle();
        return look;
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // A 200 deletes the session, leaving the app window's entries and no session entries; a
        // 500 keeps the session and its entries.
        cancelAndDelete(road.answer);
        const std::vector<MenuEntry> menu = openMenu();
        for (const std::string& title : road.entries) EXPECT_TRUE(has(menu, title)) << title;
        for (const std::string& title : road.absent) EXPECT_FALSE(has(menu, title)) << title;
    }

    // The deleted session's window is the one the entry hides and opens.
    const auto look = cancelAndDelete(HttpResponse{200, "{}"});
    openMenu();
    ASSERT_TRUE(item->choose("Hide the norvex window"));
    EXPECT_FALSE(look->shown);
    openMenu();
    ASSERT_TRUE(item->choose("Open norvex window"));
    EXPECT_TRUE(look->shown);
    EXPECT_FALSE(stores->idle) << "no second window";
    openMenu();
    ASSERT_TRUE(item->choose("Minimize window"));
    EXPECT_TRUE(look->mini);
}
