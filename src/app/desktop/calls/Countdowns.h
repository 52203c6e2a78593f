#pragma once

#include "app/core/AppCapture.h"
#include "util/Scheduler.h"

#include <functional>
#include <optional>

namespace norvex {

class App;
class NotificationRouter;

// The call that the call watch saw last; nothing when none.
using CurrentCall = std::function<std::optional<DetectedCall>()>;

// The automatic recording's two countdowns: the cancel window after an automatic start, and the
// finish countdown after its call ended. Main thread; each step runs one second after the last.
class Countdowns {
public:
    Countdowns(App& app, NotificationRouter& notices, CurrentCall currentCall);
    ~Countdowns();
    Countdowns(const Countdowns&) = delete;
    Countdowns& operator=(const Countdowns&) = delete;

    // Starts an automatic recording of `call` and opens its cancel window.
    void beginCountdown(const DetectedCall& call);
    // Ends the cancel window, keeping whatever was started.
    void stopCountdown();
    // Cancels and deletes the automatic recording while its window is open.
    void cancelCountdown();
    // Gives up an automatic start that is being retried.
    void cancelStartRetry();
    void beginFinish();
    // The ended call is back before the finish countdown ran out: the recording goes on.
    void callCameBack();
    // Stops the finish countdown; the recording goes on as an ordinary one.
    void keepRecording();
    // A link the user opened was attached: whatever the automatic start began is no longer
    // cancelled as a whole, and a start still under way is deleted when its session arrives.
    void linkAttached();

    // The cancel window's length in seconds, fixed when the app starts.
    int startDelay() const { return startDelay_; }

private:
    void tickCountdown();
    void tickFinish();
    void stepCountdown();
    void stepFinish();

    App& app_;
    NotificationRouter& notices_;
    CurrentCall currentCall_;
    const int startDelay_;
    TimerHandle countdownStep_;
    TimerHandle finishStep_;
};

}  // namespace norvex
