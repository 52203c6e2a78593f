#include "platform/x11/linux/XcbFloatingWindowHints.h"

#include "platform/x11/linux/XcbConnection.h"

namespace norvex {

namespace {

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

}  // namespace

XcbFloatingWindowHints::XcbFloatingWindowHints(std::string displayName)
    : connection_(std::make_unique<XcbConnection>(std::move(displayName)))
{
}

XcbFloatingWindowHints::~XcbFloatingWindowHints() = default;

void XcbFloatingWindowHints::apply(WindowId window)
{
    xcb_connection_t* connection = connection_->get();
    if (!connection || window == 0) return;
    // The ewmh helpers take a mutable connection record but only read it.
    auto* atoms = const_cast<xcb_ewmh_connection_t*>(&connection_->atoms());

    xcb_ewmh_set_wm_desktop(atoms, window, kAllDesktops);
    // A window manager drops the states of a withdrawn window, and the toolkit merges its own in
    // after this, so the two are the whole list.
    xcb_atom_t states[] = {atoms->_NET_WM_STATE_STICKY, atoms->_NET_WM_STATE_ABOVE};
    xcb_ewmh_set_wm_state(atoms, window, 2, states);

    // The round trip makes the server take both changes before anything the toolkit sends next.
    XcbReply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    connection_->discardEvents();
}

bool XcbFloatingWindowHints::opacityShows()
{
    xcb_connection_t* connection = connection_->get();
    if (!connection) return false;
    auto* atoms = const_cast<xcb_ewmh_connection_t*>(&connection_->atoms());
    xcb_window_t owner = XCB_NONE;
    return xcb_ewmh_get_wm_cm_owner_reply(atoms, xcb_ewmh_get_wm_cm_owner(atoms, 0), &owner, nullptr) &&
           owner != XCB_NONE;
}

bool XcbFloatingWindowHints::mapAgainIfDropped(WindowId window)
{
    xcb_connection_t* connection = connection_->get();
    if (!connection || window == 0) return false;
    const char name[] = "WM_STATE";
    const auto atomCookie = xcb_intern_atom(connection, 0, sizeof(name) - 1, name);
    const auto attributesCookie = xcb_get_window_attributes(connection, window);
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection, atomCookie, nullptr));
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    if (!atom || !attributes || attributes->map_state != XCB_MAP_STATE_UNMAPPED) return false;
    XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 2), nullptr));
    if (!state || xcb_get_property_value_length(state.get()) > 0) return false;
    xcb_map_window(connection, window);
    XcbReply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    connection_->discardEvents();
    return true;
}

}  // namespace norvex
