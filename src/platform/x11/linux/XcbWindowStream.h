#pragma once

#include "platform/x11/WindowPictures.h"
#include "platform/x11/linux/XcbConnection.h"
#include "util/Clock.h"

#include <memory>

namespace norvex {

// Follows one window on a connection of its own: the window is redirected and watched by DAMAGE;
// each tick on the owner's queue reads the connection's events and, when something was drawn
// since the last picture and the window is shown, takes a picture. A tick comes an interval after
// the last picture (or after the last tick when it took none), so pictures are never closer. Closing the connection
// releases the redirection and the damage record with it. Owner's queue only.
class XcbWindowStream final : public WindowStream {
public:
    static WindowStreamStart start(const std::string& displayName, const Clock& clock, WindowId id, Millis interval,
                                   Scheduler& queue, WindowStreamHandlers handlers);
    ~XcbWindowStream() override;
    void stop() override;

    struct State;
    explicit XcbWindowStream(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> state_;
};

}  // namespace norvex
