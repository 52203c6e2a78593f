/*
 * Runs the shell with the real Qt tray icon and real message boxes on a fake desktop whose tray
 * host plays the tray. The tests check that clicks, the context menu and the link question work,
 * and that the menu the item exports over D-Bus always matches the app's state. They also compare
 * the menu the tray holds before an opening with the one it gets on opening.
 * ShellWithAccountOnDesktop adds the real account sign-in behind a fake browser. Each test skips
 * without the fake desktop, a display or the xcb platform.
 */
#include "app/desktop/tray/ShellFixture.h"

#include "app/desktop/SchemeLink.h"
#include "app/desktop/account/AccountSignIn.h"
#include "platform/desktop/linux/QtAlerts.h"
#include "platform/desktop/linux/QtStatusItem.h"
#include "support/FakeBrowserLauncher.h"
#include "support/FakeDesktop.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

using namespace norvex;
using namespace norvex::test;

namespace {

// The shell with the real tray icon, shown by the fake desktop's tray host, and real message boxes.
class ShellOnDesktop : public ShellFixture {
protected:
    // The checks run before the base SetUp, so a skipped test builds no app.
    void SetUp() override
    {
        desktop = requireFakeDesktop();
        if (!desktop) GTEST_SKIP();
        if (!requireDisplay()) GTEST_SKIP();
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform";
        ShellFixture::SetUp();
        // `present` reports that Qt found a tray host to show the icon in.
        ASSERT_TRUE(tray->present()) << "Qt found no tray host on the fake desktop";
        // Waits until the item has registered with the fake desktop's tray host.
        ASSERT_TRUE(desktop->tray()->waitForItem());
    }
    void TearDown() override
    {
        // Closes any menu or message box the test left open.
        if (QMenu* menu = tray ? tray->openMenu() : nullptr) menu->close();
        if (QMessageBox* box = boxes ? boxes->lastBox() : nullptr) box->close();
    }
    // Called by ShellFixture::SetUp before the DesktopShell is built, so the real tray and boxes
    // take the place of the fakes.
    void useParts(DesktopShellParts& parts) override
    {
        tray = std::make_shared<QtStatusItem>();
        boxes = std::make_shared<QtAlerts>();
        parts.statusItem = tray;
        parts.alerts = boxes;
    }
    // Clicks the first button whose text matches, and fails the test when none does.
    static void press(QMessageBox* box, const QString& title)
    {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == title) return button->click();
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    FakeDesktop* desktop = nullptr;
    std::shared_ptr<QtStatusItem> tray;
    std::shared_ptr<QtAlerts> boxes;
};

// The same with the real account behind the shell.
class ShellWithAccountOnDesktop : public ShellOnDesktop {
protected:
    void useParts(DesktopShellParts& parts) override
    {
        ShellOnDesktop::useParts(parts);
        // Made once the app is, as the program makes it.
        const auto account = [this]() -> AccountSignIn& {
            // The first call makes the sign-in with whatever `app` holds then; because that call
            // comes after SetUp, this is the app rebuilt on the shell, not the one whose
            // dependencies were copied.
            if (!signIn) signIn = AccountSignIn::create(app, browser);
            return *signIn;
        };
        // All three delegates call through copies of one lambda capturing `this`, so they share
        // the one `signIn`.
        parts.delegates.checkAccount = [account] { account().checkAccount(); };
        parts.delegates.signIn = [account] { account().signIn(); };
        parts.delegates.signOut = [account] { account().signOut(); };
    }

    std::shared_ptr<FakeBrowserLauncher> browser = std::make_shared<FakeBrowserLauncher>();
    std::shared_ptr<AccountSignIn> signIn;
};

}  // namespace

// The context menu shows the menu without starting anything; an activation (a left click) while
// idle sends the start request.
TEST_F(ShellOnDesktop, TheTraysClickStartsAndItsContextMenuOpensTheMenu)
{
    ASSERT_TRUE(desktop->tray()->contextMenu());
    // The menu opens through the event loop, so the test waits for it.
    ASSERT_TRUE(runEventsUntil([this] { return tray->openMenu() != nullptr; }));
    QStringList titles;
    for (QAction* action : tray->openMenu()->actions()) titles << action->text();
    EXPECT_TRUE(titles.contains("Start recording")) << titles.join(" | ").toStdString();
    tray->openMenu()->close();
    EXPECT_TRUE(requestsTo("/api/live/start").empty()) << "the menu alone starts nothing";

    ASSERT_TRUE(desktop->tray()->activate());
    ASSERT_TRUE(runEventsUntil([this] { return !requestsTo("/api/live/start").empty(); }))
        << "a left click while idle starts a recording";
}

TEST_F(ShellOnDesktop, TheLinkQuestionCancelsOrRecords)
{
    const std::string link =
        "norvex-audio://attach?session=" + QUrl::toPercentEncoding(QString::fromStdString(sessionPage())).toStdString();
    for (const char* button : {"Cancel", "Record"}) {
        SCOPED_TRACE(button);
        shell->openLink(link);
        QMessageBox* box = boxes->lastBox();
        ASSERT_NE(box, nullptr);
        // The box shows through the event loop, so the test waits until it is visible before
        // reading it.
        ASSERT_TRUE(runEventsUntil([box] { return box->isVisible(); }));
        EXPECT_TRUE(box->text().contains("app.norvex.example")) << box->text().toStdString();
        EXPECT_EQ(box->defaultButton()->text(), "Cancel");
        press(box, button);
        // Waits for the box to close before letting the answer's work run.
        ASSERT_TRUE(runEventsUntil([box] { return !box->isVisible(); }));
        time->runUntilIdle();
        EXPECT_EQ(state().recording.link != nullptr, std::string(button) == "Record");
    }
}

// Trays such as Xfce's panel draw the menu that the item exports over D-Bus; it follows the
// recording, and what is picked in it reaches the app.
TEST_F(ShellOnDesktop, TheTraysOwnMenuFollowsTheRecording)
{
    // `menu()` reads the exported menu the way a tray does when it opens it.
    std::optional<FakeStatusNotifierWatcher::MenuItem> menu = desktop->tray()->menu();
    ASSERT_TRUE(menu) << "the item exports its menu";
    for (const char* title : {"Start recording", "Sign in…", "About norvex", "Quit norvex"})
        EXPECT_NE(menu->find(title), nullptr) << title;
    // A fresh environment has the login item unchecked.
    ASSERT_NE(menu->find("Open at login"), nullptr);
    EXPECT_EQ(menu->find("Open at login")->checked, false);

    attachSession();
    menu = desktop->tray()->menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->find("Start recording"), nullptr);
    EXPECT_NE(menu->find("Stop and finish"), nullptr);
    const FakeStatusNotifierWatcher::MenuItem* pause = menu->find("Pause");
    ASSERT_NE(pause, nullptr);
    // Picking Pause in the exported menu must reach the app, which the wait on `paused` confirms.
    ASSERT_TRUE(desktop->tray()->clickMenuEntry(pause->id));
    ASSERT_TRUE(runEventsUntil([this] { return state().recording.paused; }));

    // Reading the menu again shows that the paused state replaced Pause with Paused and Resume
    // recording.
    menu = desktop->tray()->menu();
    ASSERT_TRUE(menu);
    EXPECT_NE(menu->find("Paused"), nullptr);
    EXPECT_NE(menu->find("Resume recording"), nullptr);
    EXPECT_EQ(menu->find("Pause"), nullptr);
}

// A tray that draws the exported menu shows what it held before the opening while the item
// answers it: a menu that changes as it opens shows cut off or with a gap (Xfce's panel). So a
// window changed by the person changes the menu then, and the opening finds nothing to change.
TEST_F(ShellOnDesktop, TheTraysOwnMenuIsCurrentBeforeItOpensAfterThePersonChangedTheWindow)
{
    const struct {
        const char* change;
        const char* pickedFirst;  // in the tray's menu; null: nothing
        void (FakeShellWindow::*byThePerson)();
        const char* shown;
        const char* gone;
    } cases[] = {
        {"Minimize window, then a tap on the bubble", "Minimize window", &FakeShellWindow::tapBubble, "Minimize window",
         "Open norvex window"},
        {"the panel's close button", nullptr, &FakeShellWindow::closePanel, "Open norvex window", "Minimize window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // `openWindow` makes the window through `makeWindow` for the idle store, whose Look stays
        // in `windows` even after the shell drops the window.
        shell->openWindow();
        // `window` is null once the FakeShellWindow is gone, so this also checks that the window
        // still exists.
        FakeShellWindow* window = sessions->windows[state().recording.idleStore.get()]->window;
        ASSERT_NE(window, nullptr);
        // In the first case the window is minimized through the tray's menu, so that the tap on
        // the bubble then restores it.
        if (c.pickedFirst) {
            const std::optional<FakeStatusNotifierWatcher::MenuItem> menu = desktop->tray()->menu();
            ASSERT_TRUE(menu);
            const FakeStatusNotifierWatcher::MenuItem* entry = menu->find(c.pickedFirst);
            ASSERT_NE(entry, nullptr);
            ASSERT_TRUE(desktop->tray()->clickMenuEntry(entry->id));
            ASSERT_TRUE(runEventsUntil([window] { return window->isMini(); }));
        }
        (window->*c.byThePerson)();

        // `heldMenu` is what the tray held before opening and `menu()` is what the opening
        // returns; they match only if the shell updated the menu when the window changed.
        const std::optional<FakeStatusNotifierWatcher::MenuItem> held = desktop->tray()->heldMenu();
        const std::optional<FakeStatusNotifierWatcher::MenuItem> opened = desktop->tray()->menu();
        ASSERT_TRUE(held && opened);
        EXPECT_EQ(*held, *opened) << "the opening changes the menu the tray holds";
        EXPECT_NE(held->find(c.shown), nullptr);
        EXPECT_EQ(held->find(c.gone), nullptr);
    }
}

// Whatever changes what the menu shows, the tray holds it as it happens: the opening finds nothing to
// change (Xfce's panel draws a menu that changes as it opens cut off, or with a blank band).
TEST_F(ShellWithAccountOnDesktop, TheTraysOwnMenuFollowsEveryChangeAsItHappens)
{
    // The device answer gives the signed-in email and the voice-agent answer allows agents with
    // none listed, which the first case's entries depend on.
    http->reply("GET", ORIGINS[0] + "/api/device", 200, R"({"email":"you@mail.example"})");
    http->reply("GET", ORIGINS[0] + "/api/me/voice-agents", 200, R"({"enabled":true,"agents":[]})");
    // Key screens off and Screen Recording refused, so that switching key screens on later brings
    // up the permission entry.
    defaults->set("keyScreens", false);
    capture->screenAllowed = false;
    const struct {
        const char* change;
        std::function<void()> make;
        std::vector<const char*> shown;
        std::vector<const char*> gone;
    } cases[] = {
        {"signed in: the sign-in poll finds the key bound, voice agents allowed",
         [this] {
             shell->signIn();
             // Advancing one poll interval lets the sign-in poll run once and find the key bound.
             advance(AccountSignIn::kPollInterval);
         },
         {"Signed in as you@mail.example", "Send norvex notes to a meeting…", "Sign out"},
         {"Sign in…"}},
        {"a recording starts",
         [this] { attachSession(); },
         {"Stop and finish"},
         {"Open the whiteboard in the browser"}},
        {"the session is saved to the account",
         [this] {
             // `change` stores the facts and calls the watcher the shell set, as a store whose
             // facts change by themselves would.
             StoreFacts owned;
             owned.owned = true;
             sessions->change(state().recording.session.get(), owned);
         },
         {"Open the whiteboard in the browser"},
         {}},
        {"a note: a link that names no session",
         [this] { shell->openLink("norvex-audio://attach?session=https%3A%2F%2Felsewhere.example%2Fr%2Fx"); },
         {kRefusedLinkNote},
         {}},
        {"a permission: key screens switched on without Screen Recording",
         [this] { app->setPref(Pref::keyScreens, true); },
         {"Key screens: needs Screen Recording permission…"},
         {}},
        {"signed out",
         [this] { shell->signOut(); },
         {"Sign in…"},
         {"Sign out", "Signed in as you@mail.example", "Open the whiteboard in the browser"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        // Lets renders and account replies land before the held menu is read.
        time->runUntilIdle();
        const std::optional<FakeStatusNotifierWatcher::MenuItem> held = desktop->tray()->heldMenu();
        const std::optional<FakeStatusNotifierWatcher::MenuItem> opened = desktop->tray()->menu();
        ASSERT_TRUE(held && opened);
        EXPECT_EQ(*held, *opened) << "the opening changes the menu the tray holds";
        for (const char* title : c.shown) EXPECT_NE(held->find(title), nullptr) << title;
        for (const char* title : c.gone) EXPECT_EQ(held->find(title), nullptr) << title;
        // The opening asked the account again; its answer changes nothing.
        time->runUntilIdle();
    }
}
