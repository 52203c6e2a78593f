#include "RealWindowsFixture.h"

#include "platform/x11/linux/XcbConnection.h"

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>

namespace norvex::test {

void RealWindows::settle()
{
    // A round trip on the application's own connection: whatever the server sends in answer to
    // earlier requests is queued before its reply.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    runEventsUntil([] { return false; }, std::chrono::milliseconds(100));
}

bool RealWindows::frameBecomes(const QWidget* window, const QRect& frame)
{
    return runEventsUntil([&] { return window->frameGeometry() == frame; }, std::chrono::milliseconds(5000));
}

bool WindowHints::hasState(const std::string& name) const
{
    return std::find(states.begin(), states.end(), name) != states.end();
}

WindowHints readHints(WId window)
{
    WindowHints hints;
    XcbConnection x11({});
    xcb_connection_t* connection = x11.get();
    if (!connection) return hints;
    auto* atoms = const_cast<xcb_ewmh_connection_t*>(&x11.atoms());
    const auto id = static_cast<xcb_window_t>(window);
    xcb_ewmh_get_atoms_reply_t states;
    if (xcb_ewmh_get_wm_state_reply(atoms, xcb_ewmh_get_wm_state(atoms, id), &states, nullptr)) {
        for (std::uint32_t i = 0; i < states.atoms_len; ++i) {
            XcbReply<xcb_get_atom_name_reply_t> name(
                xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, states.atoms[i]), nullptr));
            if (name) {
                hints.states.emplace_back(xcb_get_atom_name_name(name.get()),
                                          std::size_t(xcb_get_atom_name_name_length(name.get())));
            }
        }
        xcb_ewmh_get_atoms_reply_wipe(&states);
    }
    std::uint32_t desktop = 0;
    if (xcb_ewmh_get_wm_desktop_reply(atoms, xcb_ewmh_get_wm_desktop(atoms, id), &desktop, nullptr)) {
        hints.desktop = desktop;
    }
    return hints;
}

}  // namespace norvex::test
