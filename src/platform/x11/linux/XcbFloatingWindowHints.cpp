#include "platform/x11/linux/XcbFloatingWindowHints.h"

#include "platform/x11/linux/XcbConnection.h"

#include <algorithm>
#include <vector>

namespace norvex {

namespace {

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

std::vector<xcb_atom_t> currentStates(xcb_ewmh_connection_t* atoms, WindowId window)
{
    std::vector<xcb_atom_t> states;
    xcb_ewmh_get_atoms_reply_t reply;
    if (xcb_ewmh_get_wm_state_reply(atoms, xcb_ewmh_get_wm_state(atoms, window), &reply, nullptr)) {
        states.assign(reply.atoms, reply.atoms + reply.atoms_len);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    return states;
}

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
    std::vector<xcb_atom_t> states = currentStates(atoms, window);
    for (const xcb_atom_t wanted : {atoms->_NET_WM_STATE_STICKY, atoms->_NET_WM_STATE_ABOVE}) {
        if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
    }
    xcb_ewmh_set_wm_state(atoms, window, static_cast<std::uint32_t>(states.size()), states.data());

    // The round trip makes the server take both changes before anything the toolkit sends next.
    XcbReply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    connection_->discardEvents();
}

}  // namespace norvex
