#pragma once

#include "platform/VideoFrame.h"
#include "platform/x11/WindowServer.h"
#include "util/Scheduler.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace norvex {

// Why a window stream could not start or stopped by itself.
enum class WindowStreamError : int {
    WindowGone = 3,      // the window was destroyed (X's BadWindow)
    NotCapturable = 8,   // the window cannot be captured, e.g. never shown (X's BadMatch)
    ConnectionLost = 1,  // the display went away
};

// A running stream of one window's pictures. Destroying it (or stop()) ends it; after stop()
// returns no handler runs again. Owner's queue only.
class WindowStream {
public:
    virtual ~WindowStream() = default;
    virtual void stop() = 0;
};

struct WindowStreamHandlers {
    // A picture taken after the window's content changed: a still window
    // adds none, a hidden window adds none until it is shown again.
    std::function<void(VideoFrame frame)> onFrame;
    // The stream ended by itself; it delivers nothing more. Called at most once.
    std::function<void(WindowStreamError error)> onStopped;
};

struct WindowStreamStart {
    std::unique_ptr<WindowStream> stream;  // null when it could not start
    WindowStreamError error = WindowStreamError::WindowGone;
};

// Pictures of single windows, independent of what covers them. Any thread for picture(); a stream
// runs on the queue it is given.
class WindowPictures {
public:
    virtual ~WindowPictures() = default;

    // One picture of the window's client area, scaled to width × height when that differs from
    // its own size. None when the window is gone, not shown, or cannot be read.
    virtual std::optional<QImage> picture(WindowId id, int width, int height) = 0;

    // Follows the window: every `interval` on `queue` it takes a picture when the window changed
    // since the last one and hands it to onFrame, at the window's own size, stamped with the
    // capture clock; two pictures are never stamped less than `interval` apart. Only the window's destruction or the
    // loss of the display stops the stream. The first picture comes at the first tick. Called on `queue`.
    virtual WindowStreamStart follow(WindowId id, Millis interval, Scheduler& queue, WindowStreamHandlers handlers) = 0;
};

}  // namespace norvex
