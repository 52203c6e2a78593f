/*
 * Picks the topmost of this application's shown windows from the window manager's stacking list,
 * read from the root window over Qt's own xcb connection. stackingList returns that list bottom to
 * top, and windowInFront keeps the shown top-level widget whose native id sits furthest along it,
 * so a widget's rank comes only from the list, never from Qt's own order.
 */
#include "platform/desktop/linux/WindowInFront.h"

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace norvex {

namespace {

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The windows the window manager manages, bottom to top (_NET_CLIENT_LIST_STACKING).
std::vector<xcb_window_t> stackingList()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return {};
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    // The 1 asks only for an atom that already exists; NONE then means no client ever named the
    // list, so no window manager keeps it.
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Asks from offset 0 for up to UINT32_MAX / 4 units of 32 bits, enough to get the whole list
    // in one request.
    const XcbReply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, UINT32_MAX / 4), nullptr),
        &std::free);
    if (!list || list->format != 32) return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    // The length is counted in bytes, four per 32-bit window id: a 48-byte value holds 12 windows.
    return {windows, windows + xcb_get_property_value_length(list.get()) / 4};
}

bool isShownWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    // internalWinId stays 0 until a native window exists, and such a widget cannot appear in the
    // stacking list.
    return widget->isVisible() && widget->internalWinId() != 0 &&
           (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

}  // namespace

QWidget* windowInFront()
{
    const std::vector<xcb_window_t> stacking = stackingList();
    QWidget* front = nullptr;
    std::ptrdiff_t frontPlace = -1;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!isShownWindow(widget)) continue;
        const auto found = std::find(stacking.begin(), stacking.end(), xcb_window_t(widget->internalWinId()));
        const std::ptrdiff_t place = found == stacking.end() ? -1 : found - stacking.begin();
        // A window missing from the list gets place -1, which never beats the starting -1, so it
        // is never chosen; with an empty list the result stays null.
        if (place <= frontPlace) continue;
        front = widget;
        frontPlace = place;
    }
    return front;
}

}  // namespace norvex
