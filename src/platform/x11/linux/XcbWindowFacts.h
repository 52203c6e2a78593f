#pragma once

#include "platform/ScreenRect.h"
#include "platform/x11/linux/XcbConnection.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// What the display tells about one top-level window.
struct WindowFacts {
    xcb_window_t id = 0;
    ScreenRect frame;  // the client area in root coordinates
    std::optional<std::string> title;
    bool normalType = true;  // no window type, or "normal" first
    bool desktopType = false;
    bool overrideRedirect = false;
    bool inputOnly = false;
    bool viewable = false;
    bool hidden = false;  // minimized, as the window manager marks it
    std::optional<int> pid;
};

// The application windows, bottom to top: the window manager's stacking list, else the root
// window's children.
std::vector<xcb_window_t> clientWindows(XcbConnection& connection);

// The facts of each window, requests sent all at once; a window that is gone is left out.
std::vector<WindowFacts> readWindowFacts(XcbConnection& connection, const std::vector<xcb_window_t>& windows);

}  // namespace norvex
