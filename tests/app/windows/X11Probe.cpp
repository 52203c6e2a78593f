/*
 * Inspects and nudges X11 windows over a connection of its own, so a test sees what the window
 * manager and other clients see. Each method first checks that the connection exists and returns
 * an empty, zero or null result if it does not. Queries send one request and block on its reply.
 * EWMH replies are wiped once their data has been copied out, and plain xcb replies are held in
 * XcbReply. The request methods send a client message or a synthetic event and flush, and settle
 * uses a throwaway window to learn when the window manager has caught up with them.
 */
#include "X11Probe.h"

#include "platform/x11/linux/XcbConnection.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace norvex::test {

namespace {

// The state value that requestIconify puts in the first data word of WM_CHANGE_STATE, which is
// ICCCM's iconic state.
constexpr std::uint32_t kIconicState = 3;

// The xcb_ewmh request functions take a non-const connection, so the const reference from atoms()
// is cast.
xcb_ewmh_connection_t* ewmh(XcbConnection& x11)
{
    return const_cast<xcb_ewmh_connection_t*>(&x11.atoms());
}

}  // namespace

bool WindowHints::hasState(const std::string& name) const
{
    // An exact, case-sensitive match against the atom names collected by X11Probe::hints.
    return std::find(states.begin(), states.end(), name) != states.end();
}

X11Probe::X11Probe(const std::string& display) : x11_(std::make_unique<XcbConnection>(display)) {}

// Defined here because the header only forward-declares XcbConnection, and unique_ptr needs the
// complete type to delete it.
X11Probe::~X11Probe() = default;

bool X11Probe::connected()
{
    // Every other method makes this same null check before sending anything.
    return x11_->get() != nullptr;
}

WindowHints X11Probe::hints(std::uint32_t window)
{
    WindowHints hints;
    xcb_connection_t* connection = x11_->get();
    if (!connection) return hints;
    // Only initialised when the reply call returns true, so the wipe stays inside that branch.
    xcb_ewmh_get_atoms_reply_t states;
    if (xcb_ewmh_get_wm_state_reply(ewmh(*x11_), xcb_ewmh_get_wm_state(ewmh(*x11_), window), &states, nullptr)) {
        for (std::uint32_t i = 0; i < states.atoms_len; ++i) {
            // Each state atom costs one more round trip to get its name, and an atom whose name
            // lookup fails is left out of the list.
            XcbReply<xcb_get_atom_name_reply_t> name(
                xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, states.atoms[i]), nullptr));
            if (name) {
                // Atom names are not null-terminated, so the length comes from the reply.
                hints.states.emplace_back(xcb_get_atom_name_name(name.get()),
                                          std::size_t(xcb_get_atom_name_name_length(name.get())));
            }
        }
        xcb_ewmh_get_atoms_reply_wipe(&states);
    }
    // The desktop stays unset when the window has no _NET_WM_DESKTOP, which is different from
    // desktop 0.
    std::uint32_t desktop = 0;
    if (xcb_ewmh_get_wm_desktop_reply(ewmh(*x11_), xcb_ewmh_get_wm_desktop(ewmh(*x11_), window), &desktop, nullptr)) {
        hints.desktop = desktop;
    }
    return hints;
}

std::optional<QRect> X11Probe::frame(std::uint32_t window)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return std::nullopt;
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // Translates the inside's top-left corner (0,0) to root coordinates, so nesting inside a
    // window manager frame is accounted for.
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, x11_->root(), 0, 0), nullptr));
    // Both replies are needed, and a window that no longer exists gives neither.
    if (!geometry || !origin) return std::nullopt;
    xcb_ewmh_get_extents_reply_t extents{};
    if (!xcb_ewmh_get_frame_extents_reply(ewmh(*x11_), xcb_ewmh_get_frame_extents(ewmh(*x11_), window), &extents,
                                          nullptr)) {
        // With no frame extents the frame is just the inside of the window.
        extents = {};
    }
    // Example: an inside at (100,50) of 640x480 with extents left 2, right 2, top 30 and bottom 2
    // gives QRect(98, 20, 644, 512).
    return QRect(origin->dst_x - int(extents.left), origin->dst_y - int(extents.top),
                 geometry->width + int(extents.left + extents.right),
                 geometry->height + int(extents.top + extents.bottom));
}

bool X11Probe::windowManagerAnnounced()
{
    if (!x11_->get()) return false;
    xcb_window_t check = XCB_NONE;
    // True only if the root has _NET_SUPPORTING_WM_CHECK and it names a real window.
    return xcb_ewmh_get_supporting_wm_check_reply(
               ewmh(*x11_), xcb_ewmh_get_supporting_wm_check(ewmh(*x11_), x11_->root()), &check, nullptr) &&
           check != XCB_NONE;
}

bool X11Probe::viewable(std::uint32_t window)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return false;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    // Viewable means the window is mapped and so are all its ancestors, so an unmapped window or a
    // window with an unmapped parent gives false.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

int X11Probe::depth(std::uint32_t window)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return 0;
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // Returns 0 both when there is no connection and when the window is gone.
    return geometry ? geometry->depth : 0;
}

std::string X11Probe::title(std::uint32_t window)
{
    if (!x11_->get()) return {};
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (!xcb_ewmh_get_wm_name_reply(ewmh(*x11_), xcb_ewmh_get_wm_name(ewmh(*x11_), window), &name, nullptr)) return {};
    // strings_len bytes are copied as they are, since the reply is not null-terminated.
    std::string text(name.strings, name.strings_len);
    xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    return text;
}

int X11Probe::iconCount(std::uint32_t window)
{
    if (!x11_->get()) return 0;
    xcb_ewmh_get_wm_icon_reply_t icons;
    if (!xcb_ewmh_get_wm_icon_reply(ewmh(*x11_), xcb_ewmh_get_wm_icon(ewmh(*x11_), window), &icons, nullptr)) return 0;
    // Counts the images in the property rather than its bytes.
    const int count = int(xcb_ewmh_get_wm_icon_length(&icons));
    xcb_ewmh_get_wm_icon_reply_wipe(&icons);
    return count;
}

std::string X11Probe::windowType(std::uint32_t window)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return {};
    xcb_ewmh_get_atoms_reply_t types;
    if (!xcb_ewmh_get_wm_window_type_reply(ewmh(*x11_), xcb_ewmh_get_wm_window_type(ewmh(*x11_), window), &types,
                                           nullptr)) {
        return {};
    }
    std::string type;
    // Only the first listed type is named, and an empty type list gives an empty string just as a
    // missing property does.
    if (types.atoms_len > 0) {
        XcbReply<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, types.atoms[0]), nullptr));
        if (name)
            type.assign(xcb_get_atom_name_name(name.get()), std::size_t(xcb_get_atom_name_name_length(name.get())));
    }
    xcb_ewmh_get_atoms_reply_wipe(&types);
    return type;
}

std::optional<int> X11Probe::pid(std::uint32_t window)
{
    if (!x11_->get()) return std::nullopt;
    std::uint32_t pid = 0;
    if (!xcb_ewmh_get_wm_pid_reply(ewmh(*x11_), xcb_ewmh_get_wm_pid(ewmh(*x11_), window), &pid, nullptr)) {
        return std::nullopt;
    }
    return int(pid);
}

std::optional<std::uint32_t> X11Probe::transientFor(std::uint32_t window)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return std::nullopt;
    // Asks for one 32-bit item of type WINDOW, since the length is counted in 4-byte units.
    XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // A property of the wrong type comes back with no value, so the format and length checks
    // reject it before the 4-byte read.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
}

std::vector<std::uint32_t> X11Probe::clients()
{
    std::vector<std::uint32_t> windows;
    if (!x11_->get()) return windows;
    xcb_ewmh_get_windows_reply_t list;
    // Reads _NET_CLIENT_LIST from screen 0 of the EWMH connection, and gives an empty list when
    // the property is missing.
    if (xcb_ewmh_get_client_list_reply(ewmh(*x11_), xcb_ewmh_get_client_list(ewmh(*x11_), 0), &list, nullptr)) {
        windows.assign(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
    }
    return windows;
}

std::vector<std::uint32_t> X11Probe::stacking()
{
    std::vector<std::uint32_t> windows;
    if (!x11_->get()) return windows;
    xcb_ewmh_get_windows_reply_t list;
    // Same as clients(), but reads _NET_CLIENT_LIST_STACKING, which EWMH orders from bottom to
    // top.
    if (xcb_ewmh_get_client_list_stacking_reply(ewmh(*x11_), xcb_ewmh_get_client_list_stacking(ewmh(*x11_), 0), &list,
                                                nullptr)) {
        windows.assign(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
    }
    return windows;
}

void X11Probe::requestIconify(std::uint32_t window)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return;
    const char name[] = "WM_CHANGE_STATE";
    // The atom is interned on every call, and sizeof(name) - 1 leaves out the terminating null.
    XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr));
    if (!atom) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom->atom;
    message.data.data32[0] = kIconicState;
    // The message goes to the root with the substructure masks so that the window manager, which
    // selects redirect on the root, receives it.
    xcb_send_event(connection, 0, x11_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void X11Probe::requestActivate(std::uint32_t window)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return;
    // Source type OTHER is the pager or task-bar kind, which matches "as a task bar does" in the
    // header.
    xcb_ewmh_request_change_active_window(ewmh(*x11_), 0, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                          XCB_NONE);
    xcb_flush(connection);
}

bool X11Probe::settle(int limitMs)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return false;
    // A window manager tells the frame extents of a window it has not taken yet when asked.
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, x11_->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The window manager answers by setting _NET_FRAME_EXTENTS on the window, and it does so only
    // after handling the requests queued before this one.
    xcb_ewmh_request_frame_extents(ewmh(*x11_), 0, window);
    xcb_flush(connection);
    const auto told = [&] {
        XcbReply<xcb_get_property_reply_t> extents(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, ewmh(*x11_)->_NET_FRAME_EXTENTS, XCB_ATOM_ANY, 0, 4),
            nullptr));
        // A type of NONE means the property does not exist yet.
        return extents && extents->type != XCB_ATOM_NONE;
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The property is checked once even when limitMs is zero or negative, then polled every 10 ms,
    // so the default 20000 allows about 2000 polls.
    bool settled = told();
    while (!settled && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        settled = told();
    }
    // The probe window is destroyed whether or not an answer came.
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    return settled;
}

bool X11Probe::pressWithControl(std::uint32_t window, char letter)
{
    xcb_connection_t* connection = x11_->get();
    if (!connection) return false;
    // The letter's keysym is its ASCII code; the key is the one that gives it unshifted.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // The number of keycodes the server defines, counting both ends, for example min 8 and max 255
    // give 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count)), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) return false;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    std::optional<xcb_keycode_t> key;
    // The mapping has one row per keycode and keysyms_per_keycode columns, and column 0 is the
    // unshifted keysym. Lower-case Latin keysyms equal their ASCII codes, so with 7 columns
    // keycode min+30 is checked at index 210.
    for (int i = 0; i < count && !key; ++i) {
        if (keysyms[i * mapping->keysyms_per_keycode] == xcb_keysym_t(letter))
            key = xcb_keycode_t(setup->min_keycode + i);
    }
    if (!key) return false;
    // A press and then a release of the same key, with Control in the modifier state, so the
    // target sees a complete keystroke.
    for (const std::uint8_t type : {std::uint8_t(XCB_KEY_PRESS), std::uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = *key;
        event.time = XCB_CURRENT_TIME;
        event.root = x11_->root();
        event.event = window;
        event.child = XCB_NONE;
        event.same_screen = 1;
        event.state = XCB_MOD_MASK_CONTROL;
        // Propagate is 0, so only `window` receives the event, and only if it selected the
        // matching key mask.
        xcb_send_event(connection, 0, window,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
    // True only means that the events were sent, not that the client acted on them.
    return true;
}

void X11Probe::requestClose(std::uint32_t window)
{
    if (!x11_->get()) return;
    // Sends _NET_CLOSE_WINDOW to the window manager rather than destroying the window directly.
    xcb_ewmh_request_close_window(ewmh(*x11_), 0, window, XCB_CURRENT_TIME, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(x11_->get());
}

}  // namespace norvex::test
