// The shell's status item, alerts, browser, windows and permissions, and what it hands on.
#include "app/desktop/tray/DesktopShell.h"

#include "app/core/AboutText.h"
#include "app/core/App.h"
#include "app/core/SiteAddresses.h"
#include "app/desktop/StatusLook.h"
#include "app/desktop/tray/StatusReading.h"
#include "platform/desktop/Alerts.h"
#include "platform/desktop/StatusItem.h"
#include "util/Log.h"
#include "util/ProcessConstants.h"

#include <QUrl>

namespace norvex {

// windows_ and the session watchers call menuMayHaveChanged so the tray's copy of the menu follows
// window changes. The members are built in declaration order after parts_, so they read parts_
// after it has been moved in.
DesktopShell::DesktopShell(DesktopShellParts parts)
    : parts_(std::move(parts)),
      windows_(parts_.sessions, [this] { menuMayHaveChanged(); }),
      permissions_(parts_.alerts, parts_.accessibility),
      links_(parts_.alerts, parts_.delegates.linkAttaching)
{
}

void DesktopShell::call(const std::function<void()>& delegate)
{
    // Delegates that were never set are skipped, so a desktop may leave any argument-free delegate
    // empty.
    if (delegate) delegate();
}

void DesktopShell::openLink(const std::string& link)
{
    // Without an app (before it exists or after it is gone) the link is not opened.
    if (auto app = currentApp()) links_.open(*app, link);
}

// ---- The status item -------------------------------------------------------------------------

void DesktopShell::showStatusItem()
{
    // A tray that starts later shows the item then; the item says so itself.
    StatusItem& item = *parts_.statusItem;
    // Plain clicks and menu gestures both go to clicked. menuOpening refreshes the menu for trays
    // that draw it themselves.
    item.onClick = [this](bool menuGesture) { clicked(menuGesture); };
    item.onMenuOpening = [this] { menuOpening(); };
}

void DesktopShell::drawStatus()
{
    const auto app = currentApp();
    if (!app) return;
    // Each drawing also hands the current menu to the item, so a tray that draws its own menu
    // shows the same state as the icon.
    parts_.statusItem->show(statusLook(statusStateOf(app->state(), sessionFacts(*app), elapsed(*app))));
    offerMenu(*app);
}

void DesktopShell::clicked(bool menuGesture)
{
    const auto app = currentApp();
    if (!app) return;
    const AppState& state = app->state();
    const ClickState click{state.start.countdown.has_value(), state.calls.botAsk.has_value(), state.start.retryingStart,
                           state.recording.link != nullptr, state.start.starting};
    // statusClick turns the five facts and the gesture into one action. Each case below makes at
    // most one delegate or app call and returns.
    switch (statusClick(click, menuGesture)) {
        case StatusClick::cancelCountdown:
            call(parts_.delegates.cancelCountdown);
            return;
        case StatusClick::continueHere:
            call(parts_.delegates.continueHere);
            return;
        case StatusClick::cancelStartRetry:
            call(parts_.delegates.cancelStartRetry);
            return;
        case StatusClick::showMenu:
            showMenu();
            return;
        case StatusClick::startRecording:
            app->start("Meeting", false);
            return;
        case StatusClick::nothing:
            return;
    }
}

std::optional<StoreFacts> DesktopShell::sessionFacts(App& app)
{
    const std::shared_ptr<AppStore>& session = app.state().recording.session;
    // No session store means no facts; a store the sessions side does not know also yields
    // nothing.
    if (!session) return std::nullopt;
    return parts_.sessions->facts(session);
}

std::string DesktopShell::elapsed(App& app) const
{
    // The time since the recording started, by the app's wall clock, as text for the status item
    // and the menu.
    return elapsedText(elapsedSeconds(app.state().recording.started, app.dependencies().clock->wallNow()));
}

// ---- Alerts, the browser and the small actions -----------------------------------------------

void DesktopShell::alert(const std::string& message)
{
    // The app is brought forward first so the warning appears in front.
    activate();
    Alert shown;
    shown.kind = Alert::Kind::warning;
    shown.message = message;
    shown.buttons = {"OK"};
    // Button 0, OK, is also the cancel button. No answer callback is given, so the alert only
    // informs.
    shown.cancelButton = 0;
    parts_.alerts->ask(shown, nullptr);
}

void DesktopShell::activate()
{
    call(parts_.activateApp);
}

void DesktopShell::openInBrowser(const std::string& address)
{
    // openWebAddress refuses anything that is not a web address; a log line is the only trace of
    // it.
    if (!openWebAddress(address, parts_.browser)) log("browser: not a web address, not opened");
}

void DesktopShell::openSession()
{
    const auto app = currentApp();
    if (!app) return;
    // The store's own claim: the app's last claim key may belong to a start that was cancelled.
    std::string page;
    std::optional<std::string> claim;
    if (const std::optional<StoreFacts> facts = sessionFacts(*app)) {
        page = facts->page;
        claim = facts->claim;
    } else if (app->state().recording.session) {
        // A session store exists but its facts are unknown: nothing is opened rather than falling
        // back to the app's link, whose claim may be stale.
        return;
    } else if (const auto& link = app->state().recording.link) {
        // No session store at all: the recording link's page is used, without a claim.
        page = link->page();
    }
    // Neither source gave a page, so there is nothing to open.
    if (page.empty()) return;
    QUrl address(QString::fromStdString(page));
    // The claim rides in the URL fragment, which browsers do not send to the server; claim k1
    // becomes the fragment claim=k1 on the page's address.
    if (claim) address.setFragment(QString::fromStdString("claim=" + *claim));
    // FullyEncoded percent-encodes the page and fragment before the address reaches the browser.
    openInBrowser(address.toString(QUrl::FullyEncoded).toStdString());
}

void DesktopShell::about()
{
    const auto app = currentApp();
    if (!app) return;
    const AppSeams& seams = app->dependencies().seams;
    activate();
    // The about box gets the version text built from the short and build versions, the first site
    // origin and the log file's path.
    parts_.alerts->showAbout(aboutInfo(versionText(seams.shortVersion, seams.buildVersion), ORIGINS[0], logFilePath()));
}

void DesktopShell::menuAction(MenuAction action)
{
    const auto app = currentApp();
    if (!app) return;
    // Every action except hideWindows-style calls needs an app; without one the menu action is
    // ignored.
    switch (action) {
        case MenuAction::openSite:
            openInBrowser(ORIGINS[0]);
            return;
        case MenuAction::about:
            about();
            return;
        case MenuAction::latest:
            openInBrowser(latestVersionPage(ORIGINS[0]));
            return;
        case MenuAction::screenSettings:
            permissions_.requestScreenRecording(*app);
            return;
        case MenuAction::accessibilitySettings:
            permissions_.requestAccessibility(*app);
            return;
        case MenuAction::fixMic:
            call(parts_.delegates.fixMic);
            return;
        case MenuAction::dismissMic:
        case MenuAction::voiceAgent:
            // The app handles these itself.
            return;
    }
}

// ---- Permissions -------------------------------------------------------------------------------

bool DesktopShell::mayCaptureScreen()
{
    const auto app = currentApp();
    // No app means no screen capture.
    return app && permissions_.mayCaptureScreen(*app);
}

void DesktopShell::toggleKeyScreens()
{
    if (auto app = currentApp()) permissions_.toggleKeyScreens(*app);
}

// ---- Windows -----------------------------------------------------------------------------------

void DesktopShell::openWindow()
{
    if (auto app = currentApp()) windows_.openWindow(*app);
}

bool DesktopShell::hideWindows()
{
    // Unlike the other window calls, this one runs without an app.
    return windows_.hideWindows();
}

void DesktopShell::makeSessionWindow(const std::shared_ptr<AppStore>& store)
{
    // The window is made first. The watch then keeps the tray's menu current for as long as the
    // store lives.
    windows_.makeSessionWindow(store);
    // What the session shows in the menu (its owner, the assistant, voice agents) changes by itself.
    parts_.sessions->watch(store, [this] { menuMayHaveChanged(); });
}

void DesktopShell::showSessionWindow()
{
    windows_.showSessionWindow();
}

// ---- Handed on -----------------------------------------------------------------------------------

void DesktopShell::registerNotifications()
{
    call(parts_.delegates.registerNotifications);
}

void DesktopShell::askNotificationPermission(bool logAnswer)
{
    // Delegates with arguments check for emptiness inline, since call() only takes argument-free
    // ones.
    if (parts_.delegates.askNotificationPermission) parts_.delegates.askNotificationPermission(logAnswer);
}

void DesktopShell::notify(const Notification& notification)
{
    if (parts_.delegates.notify) parts_.delegates.notify(notification);
}

void DesktopShell::removeNotification(const std::string& identifier)
{
    if (parts_.delegates.removeNotification) parts_.delegates.removeNotification(identifier);
}

void DesktopShell::watchCalls()
{
    call(parts_.delegates.watchCalls);
}

void DesktopShell::stopCountdown()
{
    call(parts_.delegates.stopCountdown);
}

void DesktopShell::askBot(const std::string& label)
{
    if (parts_.delegates.askBot) parts_.delegates.askBot(label);
}

void DesktopShell::askBotJoined(const std::string& bot)
{
    if (parts_.delegates.askBotJoined) parts_.delegates.askBotJoined(bot);
}

void DesktopShell::setMicSilent(bool silent)
{
    if (parts_.delegates.setMicSilent) parts_.delegates.setMicSilent(silent);
}

void DesktopShell::checkAccount()
{
    call(parts_.delegates.checkAccount);
}

void DesktopShell::signIn()
{
    call(parts_.delegates.signIn);
}

void DesktopShell::signOut()
{
    call(parts_.delegates.signOut);
}

}  // namespace norvex
