/*
 * Collects what the X server reports about top-level windows without a round trip per request.
 * send issues every request for one window without waiting, and receive later collects each reply
 * by its cookie, so readWindowFacts sends for all windows before reading any and the replies
 * arrive in one stream. clientWindows supplies the ids from the root's _NET_CLIENT_LIST_STACKING
 * property, or from the root's children when that property is missing. property() turns both a
 * failed request and an unset property into null, and the readers check format and length before
 * touching any value.
 */
#include "platform/x11/linux/XcbWindowFacts.h"

#include "platform/x11/linux/WindowTitle.h"

#include <xcb/res.h>

#include <algorithm>
#include <string_view>

namespace norvex {

namespace {

// Bounds on what other clients can make us read.
constexpr std::uint32_t MAX_LISTED_WINDOWS = 65536;
// Property lengths are asked in 32-bit units, so these allow up to 32 type atoms and 64 state
// atoms, and a title limit of 1024 bytes would ask for 256 units.
constexpr std::uint32_t MAX_TYPES = 32;
constexpr std::uint32_t MAX_STATES = 64;
constexpr std::uint32_t TITLE_WORDS = MAX_TITLE_BYTES / 4;

// The cookies of one window's requests, held until receive reads them. owner stays empty without
// the X-Resource extension, and ownerPid then uses only _NET_WM_PID.
struct Requests {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t netName;
    xcb_get_property_cookie_t name;
    xcb_get_property_cookie_t type;
    xcb_get_property_cookie_t state;
    xcb_get_property_cookie_t pid;
    std::optional<xcb_res_query_client_ids_cookie_t> owner;
};

// Uses current(), never reopening; readWindowFacts has already checked that the connection exists.
Requests send(XcbConnection& connection, xcb_window_t window)
{
    xcb_connection_t* c = connection.current();
    const auto& atoms = connection.atoms();
    // The initialiser order must follow the field order of Requests, or cookies land in the wrong
    // fields.
    Requests requests{
        xcb_get_window_attributes(c, window),
        xcb_get_geometry(c, window),
        xcb_translate_coordinates(c, window, connection.root(), 0, 0),
        xcb_get_property(c, 0, window, atoms._NET_WM_NAME, atoms.UTF8_STRING, 0, TITLE_WORDS),
        xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, TITLE_WORDS),
        xcb_get_property(c, 0, window, atoms._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 0, MAX_TYPES),
        xcb_get_property(c, 0, window, atoms._NET_WM_STATE, XCB_ATOM_ATOM, 0, MAX_STATES),
        xcb_get_property(c, 0, window, atoms._NET_WM_PID, XCB_ATOM_CARDINAL, 0, 1),
        std::nullopt,
    };
    if (connection.hasResources()) {
        // Asks for the local process id of the client that created this window.
        const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        requests.owner = xcb_res_query_client_ids(c, 1, &spec);
    }
    return requests;
}

// A property that is not set comes back as a reply with type None, so it is treated the same as a
// failed request.
XcbReply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type == XCB_NONE) return nullptr;
    return reply;
}

// Only format-32 replies are read. The value length is in bytes, so 12 bytes give three atoms.
std::vector<xcb_atom_t> atomList(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    const auto reply = property(c, cookie);
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<xcb_atom_t>(values, values + count);
}

// Both name replies are read before choosing. _NET_WM_NAME wins only when it is 8-bit UTF8_STRING;
// otherwise 8-bit WM_NAME is used, as Latin-1 only when its type is STRING. bytes_after above zero
// tells windowTitleText that bytes were left past TITLE_WORDS.
std::optional<std::string> titleOf(XcbConnection& connection, const Requests& requests)
{
    xcb_connection_t* c = connection.current();
    const auto netName = property(c, requests.netName);
    const auto name = property(c, requests.name);
    const auto text = [](const xcb_get_property_reply_t& reply, bool latin1) {
        const std::string_view bytes(static_cast<const char*>(xcb_get_property_value(&reply)),
                                     static_cast<std::size_t>(xcb_get_property_value_length(&reply)));
        return windowTitleText(bytes, latin1, reply.bytes_after > 0);
    };
    if (netName && netName->format == 8 && netName->type == connection.atoms().UTF8_STRING)
        return text(*netName, false);
    if (name && name->format == 8) return text(*name, name->type == XCB_ATOM_STRING);
    return std::nullopt;
}

// The server's own record comes first. Its entries are scanned for one that carries the pid mask
// and at least one value, and _NET_WM_PID is consulted only when none yields a pid.
std::optional<int> ownerPid(xcb_connection_t* c, const Requests& requests)
{
    if (requests.owner) {
        XcbReply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(c, *requests.owner, nullptr));
        if (reply) {
            for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem;
                 xcb_res_client_id_value_next(&ids)) {
                if (!(ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
                if (xcb_res_client_id_value_value_length(ids.data) < 1) continue;
                const std::uint32_t pid = *xcb_res_client_id_value_value(ids.data);
                // The upper bound keeps the cast positive: 0x80000000 would become a negative int.
                if (pid > 0 && pid <= 0x7fffffff) return static_cast<int>(pid);
            }
        }
    }
    const auto reply = property(c, requests.pid);
    // _NET_WM_PID must be format 32 with at least one 4-byte value.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    const std::uint32_t pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    if (pid == 0 || pid > 0x7fffffff) return std::nullopt;
    return static_cast<int>(pid);
}

// Reads every answer, so none is left behind when the window turns out to be gone.
std::optional<WindowFacts> receive(XcbConnection& connection, xcb_window_t window, const Requests& requests)
{
    xcb_connection_t* c = connection.current();
    const auto& atoms = connection.atoms();
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, requests.attributes, nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, requests.geometry, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, requests.origin, nullptr));
    auto title = titleOf(connection, requests);
    const auto types = atomList(c, requests.type);
    const auto states = atomList(c, requests.state);
    const auto pid = ownerPid(c, requests);
    // Only attributes, geometry and origin decide whether a window is kept. A missing title, type,
    // state or pid just leaves that fact empty or at its default.
    if (!attributes || !geometry || !origin) return std::nullopt;

    WindowFacts facts;
    facts.id = window;
    // The origin is the client's top-left corner translated into root coordinates. The size comes
    // from the geometry, which excludes the border.
    facts.frame = {static_cast<double>(origin->dst_x), static_cast<double>(origin->dst_y),
                   static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
    facts.title = std::move(title);
    // Only the first, most preferred type counts: [DIALOG, NORMAL] gives normalType false, and an
    // empty list gives true.
    facts.normalType = types.empty() || types.front() == atoms._NET_WM_WINDOW_TYPE_NORMAL;
    facts.desktopType = !types.empty() && types.front() == atoms._NET_WM_WINDOW_TYPE_DESKTOP;
    facts.overrideRedirect = attributes->override_redirect;
    facts.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
    facts.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    // The window counts as hidden when _NET_WM_STATE lists _NET_WM_STATE_HIDDEN in any position.
    facts.hidden = std::find(states.begin(), states.end(), atoms._NET_WM_STATE_HIDDEN) != states.end();
    facts.pid = pid;
    return facts;
}

}  // namespace

// Both lists are read synchronously on the current connection, which is never reopened here; a
// closed connection yields an empty list.
std::vector<xcb_window_t> clientWindows(XcbConnection& connection)
{
    xcb_connection_t* c = connection.current();
    if (!c) return {};
    const auto stacking =
        property(c, xcb_get_property(c, 0, connection.root(), connection.atoms()._NET_CLIENT_LIST_STACKING,
                                     XCB_ATOM_WINDOW, 0, MAX_LISTED_WINDOWS));
    // The stacking request is already capped at MAX_LISTED_WINDOWS units, so its length needs no
    // further cap.
    if (stacking && stacking->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(stacking.get()));
        return std::vector<xcb_window_t>(ids, ids + xcb_get_property_value_length(stacking.get()) / 4);
    }
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, connection.root()), nullptr));
    if (!tree) return {};
    const auto* children = xcb_query_tree_children(tree.get());
    // QueryTree takes no length limit, so the children are capped here instead.
    const int count = std::min<int>(xcb_query_tree_children_length(tree.get()), MAX_LISTED_WINDOWS);
    return std::vector<xcb_window_t>(children, children + count);
}

// The result keeps the order of `windows`, with any window whose basic replies failed left out.
std::vector<WindowFacts> readWindowFacts(XcbConnection& connection, const std::vector<xcb_window_t>& windows)
{
    // This single check covers send and receive, which use current() and assume it is not null.
    if (!connection.current()) return {};
    std::vector<Requests> requests;
    requests.reserve(windows.size());
    for (const xcb_window_t window : windows) requests.push_back(send(connection, window));
    std::vector<WindowFacts> facts;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (auto one = receive(connection, windows[i], requests[i])) facts.push_back(std::move(*one));
    }
    return facts;
}

}  // namespace norvex
