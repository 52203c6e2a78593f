#pragma once

#include "app/windows/WindowServices.h"

#include <functional>
#include <memory>

namespace norvex {

class App;
class AppStore;
class SessionWindowController;

// The desktop's windows: the idle window, or the attached session's, each a session window
// controller over its real store. Main thread.
class SessionWindows {
public:
    // `app` answers the recorder once it exists.
    SessionWindows(WindowServices services, std::function<std::shared_ptr<App>()> app);
    ~SessionWindows();

    // The session's window when there is one, else the idle window (made on first use), restored
    // from its bubble.
    void openWindow();
    // Hides the previous session window and the idle window; whether one of them was showing.
    bool hideWindows();
    // Replaces the session window by one for `store` (shows nothing).
    void makeSessionWindow(const std::shared_ptr<AppStore>& store);
    // Shows the session window as its last look left it: the bubble when minimized, else the panel.
    void showSessionWindow();

    SessionWindowController* sessionWindow() const { return session_.get(); }
    SessionWindowController* idleWindow() const { return idle_.get(); }

private:
    WindowServices services_;
    std::function<std::shared_ptr<App>()> app_;
    std::unique_ptr<SessionWindowController> session_;
    std::unique_ptr<SessionWindowController> idle_;
};

// The window services of the desktop the program runs on: the real pages, the desktop's motion
// setting and, on an X server, the floating window hints.
WindowServices desktopWindowServices(std::shared_ptr<Scheduler> main, std::shared_ptr<const Clock> clock,
                                     std::shared_ptr<HttpClient> http, std::shared_ptr<Defaults> defaults);

}  // namespace norvex
