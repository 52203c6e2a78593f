/*
 * Answers window-server questions over one connection guarded by mutex_, reopening it through
 * get() on each call. windows and frontOrder rebuild the list on every call: stacking ids are
 * reversed to front-to-back order, their facts are read in one batch, and input-only and desktop
 * windows are dropped. screens prefers RandR monitors and falls back to the root window's size.
 */
#include "platform/x11/linux/XcbWindowServer.h"

#include "platform/x11/linux/ProcessIdentity.h"
#include "platform/x11/linux/XcbWindowFacts.h"

#include <xcb/randr.h>

#include <algorithm>

namespace norvex {

namespace {

// Layer of windows that are not ordinary application windows (panels, menus, dialogs).
constexpr int OTHER_LAYER = 1;

bool listed(const WindowFacts& facts)
{
    return !facts.inputOnly && !facts.desktopType;
}

bool shown(const WindowFacts& facts)
{
    return facts.viewable && !facts.hidden;
}

// Front to back: the stacking list comes bottom to top.
std::vector<WindowFacts> listedFrontToBack(XcbConnection& connection)
{
    auto ids = clientWindows(connection);
    std::reverse(ids.begin(), ids.end());
    auto facts = readWindowFacts(connection, ids);
    std::erase_if(facts, [](const WindowFacts& one) { return !listed(one); });
    return facts;
}

}  // namespace

XcbWindowServer::XcbWindowServer(std::string displayName) : connection_(std::move(displayName)) {}

std::vector<WindowInfo> XcbWindowServer::windows()
{
    std::lock_guard lock(mutex_);
    if (!connection_.get()) return {};
    std::vector<WindowInfo> windows;
    for (auto& facts : listedFrontToBack(connection_)) {
        WindowInfo info;
        info.id = facts.id;
        info.frame = facts.frame;
        info.title = std::move(facts.title);
        // Layer 0 is given only to a normal-type window that is not override-redirect; an
        // override-redirect menu, or a window typed DIALOG first, gets OTHER_LAYER.
        info.layer = facts.normalType && !facts.overrideRedirect ? 0 : OTHER_LAYER;
        info.onScreen = shown(facts);
        info.ownerPid = facts.pid;
        if (facts.pid) info.ownerBundleId = bundleIdOfProcess(*facts.pid);
        windows.push_back(std::move(info));
    }
    return windows;
}

std::vector<WindowId> XcbWindowServer::frontOrder()
{
    std::lock_guard lock(mutex_);
    if (!connection_.get()) return {};
    std::vector<WindowId> order;
    for (const auto& facts : listedFrontToBack(connection_)) {
        // Keeps only windows that are viewable and not marked hidden, in front-to-back order.
        if (shown(facts)) order.push_back(facts.id);
    }
    return order;
}

bool XcbWindowServer::windowExists(WindowId id)
{
    std::lock_guard lock(mutex_);
    xcb_connection_t* c = connection_.get();
    if (!c) return false;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    // Any attributes reply means the id still names a window; a failed request gives null.
    return attributes != nullptr;
}

std::vector<ScreenRect> XcbWindowServer::screens()
{
    std::lock_guard lock(mutex_);
    xcb_connection_t* c = connection_.get();
    if (!c) return {};
    std::vector<ScreenRect> screens;
    if (connection_.hasRandr()) {
        XcbReply<xcb_randr_get_monitors_reply_t> monitors(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection_.root(), 1), nullptr));
        if (monitors) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                screens.push_back({static_cast<double>(it.data->x), static_cast<double>(it.data->y),
                                   static_cast<double>(it.data->width), static_cast<double>(it.data->height)});
            }
        }
    }
    // Used when RandR is absent, its request fails or it lists no monitors: one screen of the
    // root's size at the origin.
    if (screens.empty()) {
        const xcb_screen_t* screen = connection_.screen();
        screens.push_back(
            {0, 0, static_cast<double>(screen->width_in_pixels), static_cast<double>(screen->height_in_pixels)});
    }
    return screens;
}

bool XcbWindowServer::screenRecordingAllowed()
{
    std::lock_guard lock(mutex_);
    // Reports yes whenever the display can be reached and offers Composite.
    return connection_.get() && connection_.hasComposite();
}

}  // namespace norvex
