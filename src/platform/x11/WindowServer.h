#pragma once

#include "platform/ScreenRect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

using WindowId = std::uint32_t;

// One application window as the window server lists it.
struct WindowInfo {
    WindowId id = 0;
    // The client area (without the window manager's frame) in screen points.
    ScreenRect frame;
    // Valid UTF-8, at most 4 KiB; none when the window has no title.
    std::optional<std::string> title;
    // 0 for ordinary application windows; any other value for panels, menus, dialogs and the like.
    int layer = 0;
    // Shown: mapped, not minimized, on the current desktop.
    bool onScreen = false;
    std::optional<int> ownerPid;
    // The owning application's identifier, as the capture clients name it ("us.zoom.xos").
    std::optional<std::string> ownerBundleId;
    bool operator==(const WindowInfo&) const = default;
};

// The desktop's windows and screens. Any thread; calls are serialised inside. A window that
// vanishes between requests is left out; while the display cannot be reached there are no windows
// and no screens, and each call tries to reach it again.
class WindowServer {
public:
    virtual ~WindowServer() = default;

    // Every application window, on screen or not, front to back; desktop backgrounds left out.
    virtual std::vector<WindowInfo> windows() = 0;
    // The windows on screen, frontmost first.
    virtual std::vector<WindowId> frontOrder() = 0;
    // Whether the window still exists (shown or not).
    virtual bool windowExists(WindowId id) = 0;
    // Each screen's rectangle.
    virtual std::vector<ScreenRect> screens() = 0;
    // Whether other applications' windows may be captured at all (a desktop that does not let us
    // read its windows says no). Never asks the user.
    virtual bool screenRecordingAllowed() = 0;
};

}  // namespace norvex
