/*
 * Tells whether an XEmbed tray runs by asking the X server, on Qt's connection, whether any window
 * owns the _NET_SYSTEM_TRAY_S selection for the screen that DISPLAY names.
 */
#include "platform/desktop/linux/XEmbedTray.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace norvex {

bool xembedTrayRunning()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // The tray owns the selection of the screen that DISPLAY names.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A DISPLAY that does not parse falls back to screen 0; host is freed either way.
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(selection.size()), selection.c_str()),
            nullptr),
        &std::free);
    // Only an existing atom is looked up; when none exists, no tray has claimed that selection.
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    // A failed request or a selection without an owner both count as no tray.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace norvex
