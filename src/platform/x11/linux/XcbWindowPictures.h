#pragma once

#include "platform/x11/WindowPictures.h"
#include "platform/x11/linux/XcbConnection.h"
#include "util/Clock.h"

#include <mutex>

namespace norvex {

// Window pictures through Composite: the pictured window stays redirected until another one is
// pictured, so repeated pictures read its own pixels even when it is covered. Each stream follows
// its window on a connection of its own, woken by DAMAGE.
class XcbWindowPictures final : public WindowPictures {
public:
    // `displayName` empty: the DISPLAY of the environment. `clock` stamps stream frames.
    explicit XcbWindowPictures(std::string displayName = {}, const Clock& clock = SystemClock::instance());
    ~XcbWindowPictures() override;

    std::optional<QImage> picture(WindowId id, int width, int height) override;
    WindowStreamStart follow(WindowId id, Millis interval, Scheduler& queue, WindowStreamHandlers handlers) override;

private:
    const std::string displayName_;
    const Clock& clock_;
    std::mutex mutex_;
    XcbConnection connection_;
    std::optional<xcb_window_t> redirected_;
    int redirectedGeneration_ = 0;
};

}  // namespace norvex
