#pragma once

#include "app/desktop/StatusMenu.h"
#include "app/desktop/tray/DesktopSessions.h"

#include <functional>
#include <memory>

namespace norvex {

class App;
class AppStore;

// The session's window and the idle window, as the status menu and the app open, hide and swap
// them. Main thread.
class TrayWindows {
public:
    // `changed` runs whenever what a window shows may have changed.
    TrayWindows(std::shared_ptr<DesktopSessions> sessions, std::function<void()> changed)
        : sessions_(std::move(sessions)), changed_(std::move(changed))
    {
    }

    // The session's window when there is one, else the idle window, made on first use.
    void openWindow(App& app);
    // Hides both; whether one of them was showing.
    bool hideWindows();
    void makeSessionWindow(const std::shared_ptr<AppStore>& store);
    void showSessionWindow();
    void toggleSessionWindow();
    // Hides the window in use when it shows, else opens the window.
    void toggleIdleWindow(App& app);
    void minimizeWindow();

    MenuWindowState sessionWindow() const { return stateOf(session_.get()); }
    MenuWindowState idleWindow() const { return stateOf(idle_.get()); }

private:
    static MenuWindowState stateOf(const ShellWindow* window);
    std::unique_ptr<ShellWindow> makeWindow(const std::shared_ptr<AppStore>& store);
    // The window that openWindow() shows: the last session's once one was made, else the idle one.
    ShellWindow* inUse() const { return session_ ? session_.get() : idle_.get(); }

    std::shared_ptr<DesktopSessions> sessions_;
    std::function<void()> changed_;
    std::unique_ptr<ShellWindow> session_;
    std::unique_ptr<ShellWindow> idle_;
};

}  // namespace norvex
