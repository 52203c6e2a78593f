// The status menu: built from the app's state at each opening and kept current for the tray that
// draws it itself, and what its entries do.
#include "app/core/App.h"
#include "app/core/SiteAddresses.h"
#include "app/desktop/tray/DesktopShell.h"
#include "app/desktop/tray/StatusReading.h"
#include "platform/desktop/Alerts.h"
#include "platform/desktop/Defaults.h"
#include "platform/desktop/LoginItem.h"
#include "platform/desktop/StatusItem.h"
#include "util/ProcessConstants.h"

namespace norvex {

// Merges the app's state with facts only the shell can read. These are the window states, three
// switches from the defaults, the login item, the screen recording permission, the cancel window
// length and the site's host. statusMenu then turns the result into entries.
std::vector<MenuEntry> DesktopShell::menuEntries(App& app)
{
    const AppDependencies& deps = app.dependencies();
    MenuState state = menuStateOf(app.state(), sessionFacts(app), elapsed(app));
    state.sessionWindow = windows_.sessionWindow();
    state.idleWindow = windows_.idleWindow();
    state.keyScreens = deps.defaults->switchOn("keyScreens");
    state.autoRecord = deps.defaults->switchOn("autoRecord");
    state.showWindow = deps.defaults->switchOn("showWindow");
    state.loginEnabled = deps.loginItem->enabled();
    state.screenRecordingAllowed = deps.seams.capture->screenRecordingAllowed();
    state.cancelWindowSeconds = CANCEL_WINDOW;
    state.siteHost = siteHost(ORIGINS[0]);
    return statusMenu(state);
}

void DesktopShell::showMenu()
{
    const auto app = currentApp();
    if (!app) return;
    // The entries are built before checkAccount runs, so this menu shows the state as it was at
    // the click.
    const std::vector<MenuEntry> entries = menuEntries(*app);
    // Fresh for the next opening.
    checkAccount();
    // A status item that is not present gets no popup, though the account check above has still
    // run.
    if (!parts_.statusItem->present()) return;
    parts_.statusItem->popUpMenu(entries, [this](const MenuEntry& entry) { choose(entry); });
}

void DesktopShell::offerMenu(App& app)
{
    // Each drawing hands the item a fresh list that replaces the one it held. The chooser runs
    // choose, then rebuilds the list.
    parts_.statusItem->setMenu(menuEntries(app), [this](const MenuEntry& entry) {
        choose(entry);
        // A choice may change what the menu shows without a drawing of the status (a switch).
        menuMayHaveChanged();
    });
}

void DesktopShell::menuMayHaveChanged()
{
    // Without an app the menu the item holds stays as it was.
    if (const auto app = currentApp()) offerMenu(*app);
}

void DesktopShell::menuOpening()
{
    // Whatever changed unannounced since the last drawing. Trays draw a menu that changes as it
    // opens only in part, so the windows announce their own changes as they happen.
    menuMayHaveChanged();
    // Fresh for the next opening.
    checkAccount();
}

void DesktopShell::choose(const MenuEntry& entry)
{
    const auto app = currentApp();
    if (!app) return;
    // commandOf maps the entry to a command. Each case makes at most one call and returns.
    switch (commandOf(entry)) {
        case StatusCommand::none:
            return;
        case StatusCommand::keepRecording:
            return call(parts_.delegates.keepRecording);
        case StatusCommand::stopHere:
            return app->stop();
        case StatusCommand::removeBot:
            return askRemoveBot(*app);
        case StatusCommand::setTavikMode:
            // entry.value carries the mode chosen; for addVoiceAgentToSession below it carries the
            // agent id.
            return requestStore(*app, StoreRequest::setTavikMode, entry.value);
        case StatusCommand::togglePause:
            return app->togglePause();
        case StatusCommand::toggleMicMute:
            return app->toggleMicMute();
        case StatusCommand::primary:
            return app->primary();
        case StatusCommand::toggleSessionWindow:
            return windows_.toggleSessionWindow();
        case StatusCommand::toggleIdleWindow:
            return windows_.toggleIdleWindow(*app);
        case StatusCommand::minimizeWindow:
            return windows_.minimizeWindow();
        case StatusCommand::openSession:
            return openSession();
        case StatusCommand::openWhiteboard:
            return requestStore(*app, StoreRequest::openWhiteboard);
        case StatusCommand::copyWhiteboardLink:
            return requestStore(*app, StoreRequest::copyWhiteboardLink);
        case StatusCommand::openDocuments:
            return requestStore(*app, StoreRequest::openDocuments);
        case StatusCommand::openSite:
            return menuAction(MenuAction::openSite);
        case StatusCommand::signIn:
            return signIn();
        case StatusCommand::signOut:
            return signOut();
        case StatusCommand::removeVoiceAgent:
            return requestStore(*app, StoreRequest::removeVoiceAgent);
        case StatusCommand::addVoiceAgentToSession:
            return requestStore(*app, StoreRequest::addVoiceAgent, entry.value);
        case StatusCommand::addVoiceAgent:
            // Opening the voice agent window is an optional seam; when it is not set, the entry
            // does nothing.
            if (app->dependencies().seams.showVoiceAgentWindow) app->dependencies().seams.showVoiceAgentWindow();
            return;
        case StatusCommand::openScreenSettings:
            return menuAction(MenuAction::screenSettings);
        case StatusCommand::toggleLogin:
            return app->toggleLogin();
        case StatusCommand::toggleAutoRecord:
            return app->toggleAutoRecord();
        case StatusCommand::toggleShowWindow:
            return app->toggleShowWindow();
        case StatusCommand::toggleKeyScreens:
            return toggleKeyScreens();
        case StatusCommand::getLatest:
            return menuAction(MenuAction::latest);
        case StatusCommand::about:
            return about();
        case StatusCommand::quit:
            return app->quit(App::QuitAsked::fromMenu);
    }
}

void DesktopShell::askRemoveBot(App& app)
{
    activate();
    // The answer keeps the sessions object but only a weak reference to the app. An alert left
    // open therefore never keeps the app alive, and its answer is ignored once the app is gone.
    parts_.alerts->ask(removeBotQuestion(), [sessions = parts_.sessions, weak = app.weak_from_this()](int button) {
        const auto app = weak.lock();
        // Any button other than kRemoveBotButton drops the answer.
        if (!app || button != kRemoveBotButton) return;
        // Only while a session store exists when the answer comes.
        if (const std::shared_ptr<AppStore>& session = app->state().recording.session)
            sessions->request(session, StoreRequest::removeBot, {});
    });
}

void DesktopShell::requestStore(App& app, StoreRequest request, const std::string& value)
{
    // Store requests need a session store; without one the entry does nothing.
    if (const std::shared_ptr<AppStore>& session = app.state().recording.session)
        parts_.sessions->request(session, request, value);
}

}  // namespace norvex
