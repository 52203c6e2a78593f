#pragma once

#include "platform/x11/WindowServer.h"

namespace norvex {

// Asks the window manager to keep one of our own windows above other windows and on every desktop.
// Main thread.
class FloatingWindowHints {
public:
    virtual ~FloatingWindowHints() = default;

    // Call right before each mapping of `window`: a window manager reads these hints when it takes a
    // window and drops them when the window is withdrawn.
    virtual void apply(WindowId window) = 0;

    // Whether a window's opacity shows: only a compositing manager draws it.
    virtual bool opacityShows() = 0;

    // Maps `window` again when its map request went nowhere: it is unmapped and no window manager
    // has taken it, as when one that was still starting up got the request and dropped it. Returns
    // whether it asked again.
    virtual bool mapAgainIfDropped(WindowId window) = 0;
};

}  // namespace norvex
