#pragma once

#include "app/desktop/tray/DesktopSessions.h"
#include "app/windows/WindowServices.h"

#include <functional>
#include <memory>

namespace norvex {

class SessionStore;

// The session stores as the program makes them, with their windows controlled by a
// SessionWindowController. Main thread.
class LiveDesktopSessions final : public DesktopSessions {
public:
    // `storeOf` finds the session store behind the app's view of it, null when there is none.
    using StoreOf = std::function<std::shared_ptr<SessionStore>(const std::shared_ptr<AppStore>&)>;

    LiveDesktopSessions(StoreOf storeOf, WindowServices windows)
        : storeOf_(std::move(storeOf)), windows_(std::move(windows))
    {
    }

    std::optional<StoreFacts> facts(const std::shared_ptr<AppStore>& store) override;
    void watch(const std::shared_ptr<AppStore>& store, std::function<void()> changed) override;
    void request(const std::shared_ptr<AppStore>& store, StoreRequest request, const std::string& value) override;
    std::unique_ptr<ShellWindow> makeWindow(const std::shared_ptr<AppStore>& store) override;

private:
    StoreOf storeOf_;
    WindowServices windows_;
};

}  // namespace norvex
