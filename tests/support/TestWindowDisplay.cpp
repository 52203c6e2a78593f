/*
 * Queries and pokes the X server straight through the Qt application's own xcb connection, for the
 * test window program. Each helper first takes that connection from Qt's X11 native interface and
 * does nothing, or returns nothing, when the application has none. The private helpers read atoms,
 * properties and map states; the public ones combine them to tell whether a window manager is up
 * and whether a map request went nowhere, and to describe a window. ExposureWatch sees each native
 * event before Qt handles it and flags the last Expose of its window.
 */
#include "support/TestWindowDisplay.h"

#include <QApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace norvex::test {

namespace {

// xcb hands out replies that the caller releases with free(); owning them here releases each one
// on every early return.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* displayConnection()
{
    // Null when Qt is not running on the X11 platform.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Whether `window` carries the property `name` with a value; nothing when there is no display.
std::optional<bool> hasProperty(xcb_window_t window, const std::string& name)
{
    xcb_connection_t* connection = displayConnection();
    if (!connection) return std::nullopt;
    // only_if_exists is 1, so the server creates no atom and answers XCB_NONE for a name no client
    // has interned.
    ReplyPointer<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr),
        &std::free);
    // Nobody ever named the atom, so no window carries it.
    if (!atom || atom->atom == XCB_NONE) return false;
    // Fetches at most one 32-bit unit of any type, without deleting; only whether a value exists
    // matters, so a long value still gives a nonzero length.
    ReplyPointer<xcb_get_property_reply_t> property(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr),
        &std::free);
    // A missing reply, as for a window that is gone, reads as false rather than unknown.
    return property && xcb_get_property_value_length(property.get()) > 0;
}

std::optional<std::uint8_t> mapState(xcb_window_t window)
{
    xcb_connection_t* connection = displayConnection();
    if (!connection) return std::nullopt;
    ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    if (!attributes) return std::nullopt;
    return attributes->map_state;
}

xcb_window_t rootWindow()
{
    xcb_connection_t* connection = displayConnection();
    // Root of the first screen the connection setup lists.
    return connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root : XCB_NONE;
}

}  // namespace

// Replies come in request order, so once the cheap GetInputFocus reply is back the server has
// handled every request flushed before it.
void roundTrip()
{
    if (xcb_connection_t* connection = displayConnection()) {
        xcb_flush(connection);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

bool windowManagerRunning()
{
    return hasProperty(rootWindow(), "_NET_SUPPORTING_WM_CHECK").value_or(false);
}

bool mapRequestLost(std::uint32_t window)
{
    // Comparing optionals makes an unknown map state or property give false, so nothing is mapped
    // again when the display cannot be queried.
    return mapState(window) == XCB_MAP_STATE_UNMAPPED && hasProperty(window, "WM_STATE") == false;
}

void mapAgain(std::uint32_t window)
{
    if (xcb_connection_t* connection = displayConnection()) {
        xcb_map_window(connection, window);
        // Flushed at once so the request does not wait in the queue for Qt's next flush.
        xcb_flush(connection);
    }
}

std::string describeWindow(std::uint32_t window)
{
    std::string state = "unknown";
    if (const auto seen = mapState(window)) {
        state = *seen == XCB_MAP_STATE_VIEWABLE     ? "viewable"
                : *seen == XCB_MAP_STATE_UNVIEWABLE ? "unviewable"
                                                    : "unmapped";
    }
    const auto taken = hasProperty(window, "WM_STATE");
    return std::string("window manager ") + (windowManagerRunning() ? "announced" : "absent") + ", window " + state +
           ", WM_STATE " +
           (!taken   ? "unknown"
            : *taken ? "set"
                     : "absent");
}

ExposureWatch::ExposureWatch(std::uint32_t window) : window_(window)
{
    qApp->installNativeEventFilter(this);
}

ExposureWatch::~ExposureWatch()
{
    if (qApp) qApp->removeNativeEventFilter(this);
}

// Removes the top bit of the response type, which marks events another client sent, so sent
// exposures count too; a count of zero marks the last rectangle of one exposure.
bool ExposureWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_EXPOSE) return false;
    const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
    // The last of the exposure's rectangles.
    if (expose->window == window_ && expose->count == 0) exposed_ = true;
    // Always false, so Qt still handles every event, the watched exposures included.
    return false;
}

}  // namespace norvex::test
