/*
 * Follows one window on a connection of its own. start opens a State, which selects structure
 * events, redirects the window and creates a DAMAGE object, then schedules ticks on the Scheduler.
 * Each tick drains events, takes a picture only when the window changed and is shown, and
 * schedules the next tick from the last picture. Timer callbacks hold only a weak pointer, so once
 * the XcbWindowStream that owns the State is gone, pending ticks do nothing. end reports
 * onStopped; stop only sets ended and cancels the timer.
 */
#include "platform/x11/linux/XcbWindowStream.h"

#include "platform/x11/linux/XcbWindowImage.h"

#include <xcb/damage.h>

#include <algorithm>
#include <chrono>

namespace norvex {

struct XcbWindowStream::State {
    State(const std::string& displayName, const Clock& clock, xcb_window_t window, Millis interval, Scheduler& queue,
          WindowStreamHandlers handlers)
        : connection(displayName),
          clock(clock),
          window(window),
          interval(interval),
          queue(queue),
          handlers(std::move(handlers))
    {
    }

    std::optional<WindowStreamError> open();
    void scheduleTick(Millis delay);
    void tick();
    // Whether a picture was taken.
    bool takeFrame();
    void readEvents();
    void end(WindowStreamError error);

    XcbConnection connection;
    const Clock& clock;
    const xcb_window_t window;
    const Millis interval;
    Scheduler& queue;
    WindowStreamHandlers handlers;
    // Set by start only after open succeeds; ticks lock it to reach the State.
    std::weak_ptr<State> self;
    std::chrono::steady_clock::time_point lastFrameAt;
    xcb_damage_damage_t damage = 0;
    // The request that last emptied the damage: a notice the server sent before it tells of a
    // change that the picture taken after it already shows.
    unsigned int emptiedAt = 0;
    TimerHandle timer;
    bool ended = false;
    bool changed = true;  // the first tick takes a picture
    // Starts from the map state seen by open, then follows MapNotify and UnmapNotify.
    bool shown = false;
    bool gone = false;
};

namespace {

// Frees the error itself and reports only whether one came.
bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

}  // namespace

std::optional<WindowStreamError> XcbWindowStream::State::open()
{
    xcb_connection_t* c = connection.get();
    if (!c) return WindowStreamError::ConnectionLost;
    // Composite is needed to keep the pixels and DAMAGE to learn of changes.
    if (!connection.hasComposite() || !connection.hasDamage()) return WindowStreamError::NotCapturable;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes) return WindowStreamError::WindowGone;
    if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) return WindowStreamError::NotCapturable;
    shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    // StructureNotify brings the Map, Unmap and Destroy notices that readEvents handles.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (!succeeded(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)))
        return WindowStreamError::WindowGone;
    if (!redirectWindow(c, window)) return WindowStreamError::NotCapturable;
    damage = xcb_generate_id(c);
    // At NON_EMPTY level the server sends a notice only when the damage goes from empty to
    // non-empty, so at most one notice comes between subtracts.
    if (!succeeded(c, xcb_damage_create_checked(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY)))
        return WindowStreamError::WindowGone;
    return std::nullopt;
}

void XcbWindowStream::State::readEvents()
{
    xcb_connection_t* c = connection.current();
    if (!c) return;
    const std::uint8_t damageNotify = connection.damageEventBase() + XCB_DAMAGE_NOTIFY;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // The high bit marks events sent by another client; clearing it treats them as the same
        // type.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == damageNotify) {
            // An event's full_sequence is the last request processed before it: with emptiedAt
            // 500, a notice at 498 predates the subtract and is ignored, while one at 501 marks a
            // change.
            changed = changed || event->full_sequence >= emptiedAt;
        } else if (type == XCB_DESTROY_NOTIFY) {
            // Only a DestroyNotify naming this window marks it gone.
            gone = gone || reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == window;
        } else if (type == XCB_UNMAP_NOTIFY) {
            shown = false;
        } else if (type == XCB_MAP_NOTIFY) {
            shown = true;
            changed = true;
        }
        std::free(event);
    }
}

void XcbWindowStream::State::scheduleTick(Millis delay)
{
    // The weak capture keeps a pending timer from holding the State alive.
    timer = queue.after(delay, [weak = self] {
        if (const auto alive = weak.lock()) alive->tick();
    });
}

void XcbWindowStream::State::tick()
{
    if (ended) return;
    const bool taken = takeFrame();
    // takeFrame may have ended the stream, and an ended stream must schedule nothing.
    if (ended) return;
    // Counted from the last picture, not on a fixed schedule: after a late tick a fixed schedule
    // would take the next picture less than an interval after it.
    const auto now = clock.monotonicNow();
    // With an interval of 100 ms, a picture at 1000 and now at 1030, the next tick comes in 70 ms.
    // ceil keeps a tick from coming early, and max turns an overdue tick into one with no delay.
    const auto next = taken ? lastFrameAt + interval : now + interval;
    scheduleTick(std::max(Millis(0), std::chrono::ceil<Millis>(next - now)));
}

bool XcbWindowStream::State::takeFrame()
{
    readEvents();
    xcb_connection_t* c = connection.current();
    if (!c) {
        end(WindowStreamError::ConnectionLost);
        return false;
    }
    if (gone) {
        end(WindowStreamError::WindowGone);
        return false;
    }
    if (!changed || !shown) return false;
    // Re-arms the notice before reading, so a change during the read is seen at the next tick.
    emptiedAt = xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE).sequence;
    changed = false;
    auto image = readRedirectedWindow(c, window);
    // changed is already cleared, so after a failed read the next picture waits for a new notice
    // or a map.
    if (!image) return false;
    lastFrameAt = clock.monotonicNow();
    const auto sinceEpoch = lastFrameAt.time_since_epoch();
    if (handlers.onFrame) handlers.onFrame({std::move(*image), std::chrono::duration_cast<Millis>(sinceEpoch).count()});
    return true;
}

void XcbWindowStream::State::end(WindowStreamError error)
{
    ended = true;
    // Cancelling here stops the timer, and ended keeps tick from scheduling another.
    timer.cancel();
    if (handlers.onStopped) handlers.onStopped(error);
}

WindowStreamStart XcbWindowStream::start(const std::string& displayName, const Clock& clock, WindowId id,
                                         Millis interval, Scheduler& queue, WindowStreamHandlers handlers)
{
    auto state = std::make_shared<State>(displayName, clock, id, interval, queue, std::move(handlers));
    // On failure no stream is returned, and the State with its connection is destroyed here.
    if (const auto error = state->open()) return {nullptr, *error};
    // self must be set before the first tick is scheduled, since scheduleTick captures it.
    state->self = state;
    state->scheduleTick(interval);
    return {std::make_unique<XcbWindowStream>(state), WindowStreamError::WindowGone};
}

XcbWindowStream::XcbWindowStream(std::shared_ptr<State> state) : state_(std::move(state)) {}

XcbWindowStream::~XcbWindowStream()
{
    stop();
}

void XcbWindowStream::stop()
{
    // Unlike end, stop does not call onStopped.
    state_->ended = true;
    state_->timer.cancel();
}

}  // namespace norvex
