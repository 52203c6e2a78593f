#pragma once

#include "platform/x11/FloatingWindowHints.h"

#include <memory>
#include <string>

namespace norvex {

class XcbConnection;

// The hints as EWMH properties of the unmapped window: _NET_WM_DESKTOP 0xFFFFFFFF (all desktops)
// and _NET_WM_STATE with _NET_WM_STATE_STICKY and _NET_WM_STATE_ABOVE, to which the toolkit adds
// its own states as it maps the window. Written on a connection of their own and confirmed by a
// round trip, so they are in place before the toolkit maps the window on its connection. Opacity
// shows while some client owns the screen's compositing manager selection. A window manager takes a
// window by setting WM_STATE on it.
class XcbFloatingWindowHints final : public FloatingWindowHints {
public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit XcbFloatingWindowHints(std::string displayName = {});
    ~XcbFloatingWindowHints() override;

    void apply(WindowId window) override;
    bool opacityShows() override;
    bool mapAgainIfDropped(WindowId window) override;

private:
    std::unique_ptr<XcbConnection> connection_;
};

}  // namespace norvex
