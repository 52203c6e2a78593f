/*
 * Keeps one XCB connection to the named display, or the default one when the name is empty,
 * opening it on first use and again after it breaks. open() connects, picks the screen the display
 * name selects, loads the EWMH atoms and records which Composite, Damage, X-Resource and RandR
 * versions the server supports. close() undoes all of this and clears every flag, so a closed
 * connection reports no extensions. get() reconnects when needed; current() and broken() only
 * inspect. generation_ counts open attempts.
 */
#include "platform/x11/linux/XcbConnection.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/res.h>

namespace norvex {

namespace {

// Each extension is used only when the server speaks the version whose requests we send.
bool compositeUsable(xcb_connection_t* connection)
{
    const auto* extension = xcb_get_extension_data(connection, &xcb_composite_id);
    if (!extension || !extension->present) return false;
    XcbReply<xcb_composite_query_version_reply_t> version(
        xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 4), nullptr));
    // Asks for 0.4 but accepts any server at 0.2 or above: 0.4 passes, 0.1 does not.
    return version && (version->major_version > 0 || version->minor_version >= 2);
}

bool damageUsable(xcb_connection_t* connection, std::uint8_t& eventBase)
{
    const auto* extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present) return false;
    XcbReply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    if (!version || version->major_version < 1) return false;
    // The event base is written only on success; Damage events are numbered from it.
    eventBase = extension->first_event;
    return true;
}

bool resourcesUsable(xcb_connection_t* connection)
{
    const auto* extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present) return false;
    XcbReply<xcb_res_query_version_reply_t> version(
        xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr));
    // Needs 1.2 or later: 1.1 fails, 1.2 and 2.0 pass.
    return version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
}

bool randrUsable(xcb_connection_t* connection)
{
    const auto* extension = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!extension || !extension->present) return false;
    XcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
}

}  // namespace

XcbConnection::XcbConnection(std::string displayName) : displayName_(std::move(displayName)) {}

XcbConnection::~XcbConnection()
{
    close();
}

xcb_connection_t* XcbConnection::get()
{
    // Reopens only when there is no connection or it has failed.
    if (connection_ && !xcb_connection_has_error(connection_)) return connection_;
    close();
    return open() ? connection_ : nullptr;
}

xcb_connection_t* XcbConnection::current() const
{
    return connection_ && !xcb_connection_has_error(connection_) ? connection_ : nullptr;
}

bool XcbConnection::broken() const
{
    return !current();
}

void XcbConnection::discardEvents()
{
    // Frees each queued event; does nothing without a connection.
    if (!connection_) return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
}

bool XcbConnection::open()
{
    // Counts every attempt, failed ones included.
    ++generation_;
    int screenNumber = 0;
    connection_ = xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), &screenNumber);
    // xcb_connect returns an object in an error state rather than null, so close() still
    // disconnects it.
    if (xcb_connection_has_error(connection_)) {
        close();
        return false;
    }
    auto iterator = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps to the screen the display name chose; with fewer screens rem reaches 0 and opening
    // fails.
    for (int i = 0; i < screenNumber && iterator.rem; ++i) xcb_screen_next(&iterator);
    if (!iterator.rem) {
        close();
        return false;
    }
    screen_ = iterator.data;
    root_ = screen_->root;
    // Ask for every extension at once, then read the answers.
    xcb_prefetch_extension_data(connection_, &xcb_composite_id);
    xcb_prefetch_extension_data(connection_, &xcb_damage_id);
    xcb_prefetch_extension_data(connection_, &xcb_res_id);
    xcb_prefetch_extension_data(connection_, &xcb_randr_id);
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
    // Without the EWMH atoms the whole connection is dropped.
    ewmhReady_ = cookies && xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr);
    if (!ewmhReady_) {
        close();
        return false;
    }
    composite_ = compositeUsable(connection_);
    damage_ = damageUsable(connection_, damageEventBase_);
    resources_ = resourcesUsable(connection_);
    randr_ = randrUsable(connection_);
    // A query that broke the connection makes this false; the next get() then sees the error and
    // reopens.
    return !xcb_connection_has_error(connection_);
}

void XcbConnection::close()
{
    // Wiped only after a successful init, and the flag is reset so a second close() does nothing
    // here.
    if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
    ewmhReady_ = false;
    if (connection_) xcb_disconnect(connection_);
    connection_ = nullptr;
    screen_ = nullptr;
    root_ = 0;
    composite_ = damage_ = resources_ = randr_ = false;
}

}  // namespace norvex
