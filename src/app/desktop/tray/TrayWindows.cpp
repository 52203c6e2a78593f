/*
 * Keeps at most one session window and one idle window, both made through DesktopSessions and each
 * given changed_ as its onChange. Once a session window exists, it takes precedence over the idle
 * one in openWindow(), inUse() and the toggles.
 */
#include "app/desktop/tray/TrayWindows.h"

#include "app/core/App.h"

namespace norvex {

void TrayWindows::openWindow(App& app)
{
    if (session_) {
        session_->show(true);
        return;
    }
    // When the app records no idle store, a fresh store is asked for and its window replaces any
    // earlier idle window; otherwise the existing idle window, if any, is shown.
    if (!app.state().recording.idleStore) {
        const std::shared_ptr<AppStore> store = app.idleStore();
        if (store) idle_ = makeWindow(store);
    }
    if (idle_) idle_->show(true);
}

bool TrayWindows::hideWindows()
{
    // Read before hiding, since hide() changes what isShown() reports.
    const bool showing = (session_ && session_->isShown()) || (idle_ && idle_->isShown());
    for (ShellWindow* window : {session_.get(), idle_.get()})
        if (window) window->hide();
    return showing;
}

void TrayWindows::makeSessionWindow(const std::shared_ptr<AppStore>& store)
{
    // Replaces any earlier session window; a null result leaves none.
    session_ = makeWindow(store);
}

std::unique_ptr<ShellWindow> TrayWindows::makeWindow(const std::shared_ptr<AppStore>& store)
{
    std::unique_ptr<ShellWindow> window = sessions_->makeWindow(store);
    // Set here so every window reports to the same callback.
    if (window) window->onChange = changed_;
    return window;
}

void TrayWindows::showSessionWindow()
{
    if (session_) session_->show(false);
}

void TrayWindows::toggleSessionWindow()
{
    if (!session_) return;
    if (session_->isShown())
        session_->hide();
    else
        session_->show(false);
}

void TrayWindows::toggleIdleWindow(App& app)
{
    if (ShellWindow* window = inUse(); window && window->isShown())
        window->hide();
    else
        openWindow(app);
}

void TrayWindows::minimizeWindow()
{
    if (ShellWindow* window = inUse()) window->minimize();
}

MenuWindowState TrayWindows::stateOf(const ShellWindow* window)
{
    // No window reads as the all-default state; an existing one reads as {true, shown, mini}.
    if (!window) return {};
    return {true, window->isShown(), window->isMini()};
}

}  // namespace norvex
