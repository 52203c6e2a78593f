#pragma once

#include "platform/x11/WindowServer.h"
#include "platform/x11/linux/XcbConnection.h"

#include <mutex>

namespace norvex {

// The window server of an X display: windows from the window manager's stacking list (else the
// root's children), owners from the X server's own record of each client (else the pid the
// window states), screens from RandR (else the root window's size).
class XcbWindowServer final : public WindowServer {
public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit XcbWindowServer(std::string displayName = {});

    std::vector<WindowInfo> windows() override;
    std::vector<WindowId> frontOrder() override;
    bool windowExists(WindowId id) override;
    std::vector<ScreenRect> screens() override;
    bool screenRecordingAllowed() override;

private:
    std::mutex mutex_;
    XcbConnection connection_;
};

}  // namespace norvex
