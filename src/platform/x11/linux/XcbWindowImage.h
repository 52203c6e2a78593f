#pragma once

#include "platform/x11/linux/XcbConnection.h"

#include <QImage>

#include <optional>

namespace norvex {

// Keeps the window's content in an off-screen pixmap of its own, so it can be read whatever
// covers it. Under a reparenting window manager this must be the client window itself: naming
// the pixmap of a window inside a redirected frame fails. False when the window cannot be
// redirected (gone).
bool redirectWindow(xcb_connection_t* connection, xcb_window_t window);
void unredirectWindow(xcb_connection_t* connection, xcb_window_t window);

// The client area of a redirected, shown window, at its own size; none when the window is gone,
// hidden, or of a pixel layout other than 32 bits per pixel. Errors of the requests are left in
// the event queue.
std::optional<QImage> readRedirectedWindow(xcb_connection_t* connection, xcb_window_t window);

}  // namespace norvex
