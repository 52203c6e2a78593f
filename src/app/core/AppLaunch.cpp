// Start-up, the voice player, quitting, termination and being opened again.
#include "app/core/App.h"
#include "app/core/CrashLog.h"
#include "audio/CallTap.h"
#include "audio/Mixer.h"
#include "audio/PreRollBuffer.h"
#include "audio/VoicePlayer.h"
#include "platform/desktop/Defaults.h"
#include "platform/desktop/TerminationNotice.h"
#include "site/SessionLink.h"
#include "util/Log.h"
#include "util/ProcessConstants.h"

namespace norvex {

namespace {

// The call watch asks the desktop to look for calls every 2 s.
constexpr Millis kCallWatchInterval{2000};
constexpr Millis kCallWatchLeeway{500};
// On quit, the link's release is checked every 100 ms, and the wait ends after 10 s at most.
constexpr Millis kQuitPoll{100};
constexpr std::chrono::seconds kLongestCloseWait{10};

}  // namespace

void App::launch(bool atLogin)
{
    log("started, version " + deps_.seams.buildVersion.value_or("?"));
    deps_.seams.desktop->checkAccount();
    deps_.seams.capture->sendLeftovers();
    logUncaughtExceptions();
    // When something asks the process to end, the microphone notice is withdrawn before the main
    // loop is left.
    deps_.termination->watch([weak = weak_from_this()](const std::string& asker) {
        const std::shared_ptr<App> app = weak.lock();
        if (!app) return;
        log("quitting: " + asker + " asked the app to end");
        app->withdrawMicNotice();
        app->deps_.seams.endProcess();
    });
    // The "mic" and "echo" keys are removed from the defaults at every launch.
    deps_.defaults->remove("mic");
    deps_.defaults->remove("echo");
    deps_.mixer->gate().enabled = true;
    // The microphone needs no permission here: nothing to ask at launch.

    const std::shared_ptr<VoicePlayer> voice = player();
    const std::shared_ptr<PreRollBuffer> preRoll = deps_.preRoll;
    const std::shared_ptr<const Clock> clock = deps_.clock;
    const std::shared_ptr<Scheduler> main = deps_.main;
    deps_.mixer->setCallbacks({
        [preRoll, clock](const Bytes& frame) {
            // Each frame is stamped BATCH times 80 ms before the current wall time; with a BATCH
            // of 2 that is 160 ms earlier.
            preRoll->add(frame, clock->wallNow() - std::chrono::milliseconds(80) * BATCH);
        },
        [preRoll](bool speaking, Mixer::WallTime at) { preRoll->routeSpeech(speaking, at); },
        [main, weak = weak_from_this()](bool silent) {
            // Microphone silence is reported to the desktop through the main queue.
            main->post([weak, silent] {
                if (auto app = weak.lock()) app->deps_.seams.desktop->setMicSilent(silent);
            });
        },
        [voice, clock] { return voice->buffer().recentLevel(0.3, 0.5, JitterBuffer::monotonicNanos(*clock)); },
    });

    watchDevices();
    deps_.seams.desktop->registerNotifications();
    if (deps_.defaults->switchOn("autoRecord")) deps_.seams.desktop->askNotificationPermission(true);
    // The call watch runs from launch on, whether or not a session is attached.
    state_.calls.callWatch = deps_.main->every(kCallWatchInterval, kCallWatchInterval, kCallWatchLeeway,
                                               weakly([](App& app) { app.deps_.seams.desktop->watchCalls(); }));
    // The window's permission line follows the desktop's answer, which comes later.
    deps_.seams.capture->setOnAccessibilityChange(weakly([](App& app) { app.pushPrefs(); }));
    deps_.seams.desktop->showStatusItem();
    render();
    // Launched at login, the app opens no window; otherwise it shows one.
    if (!atLogin) deps_.seams.desktop->openWindow();
}

std::shared_ptr<VoicePlayer> App::player()
{
    // The player is made once and then reused, so onStarted is set only once.
    if (player_) return player_;
    player_ = deps_.makePlayer();
    player_->onStarted = [main = deps_.main, weak = weak_from_this()] {
        main->post([weak] {
            auto app = weak.lock();
            if (!app) return;
            const auto& tap = app->state_.capture.tap;
            // No restart when no call tap runs or the tap already leaves out the app's own sound.
            if (!tap || tap->excludesSelf()) return;
            // A restart made for this must not be lost to the 5 s rule.
            app->state_.capture.lastRestart = SteadyTime::min();
            app->restartSoon("the voice agent started playing");
        });
    };
    return player_;
}

// With no session the process ends at once, posted to the main queue; with one, it ends after the
// stream has closed or after 10 s.
void App::quit(QuitAsked asked)
{
    log(asked == QuitAsked::byCtrlQ ? "quit with Ctrl+Q" : "quit from the menu");
    if (!linked()) {
        deps_.main->post(weakly([](App& app) { app.deps_.seams.endProcess(); }));
        return;
    }
    // Held weakly: the poll ends as soon as the closed link has let go of itself.
    const std::weak_ptr<SessionLink> closing = state_.recording.link;
    stop();
    // The stream's end and its close go out before the process ends: the closed link lets go of
    // itself; a site that never answers is given up on.
    const auto deadline = deps_.clock->monotonicNow() + kLongestCloseWait;
    // Shared, so the timer's callback can cancel its own timer.
    auto poll = std::make_shared<TimerHandle>();
    *poll = deps_.main->every(kQuitPoll, kQuitPoll, Millis(0), weakly([closing, deadline, poll](App& app) {
                                  if (!closing.expired() && app.deps_.clock->monotonicNow() < deadline) return;
                                  poll->cancel();
                                  app.deps_.seams.endProcess();
                              }));
}

void App::willTerminate()
{
    log(linked() ? "exiting while recording (the session is stopped)" : "exiting");
    // The video is finished and the video queue waited for, so the file reaches the upload before
    // exit.
    if (state_.recording.video) state_.recording.video->finish();
    deps_.seams.capture->waitForVideoQueue();
}

void App::endBeforeExit(Millis bound)
{
    const std::shared_ptr<SessionLink> link = state_.recording.link;
    if (!link) return;
    log("the process is ending while recording: sending the end of the stream first");
    // Same order as stop(): capture first, then the held audio, then the end of the stream.
    stopCapture();
    deps_.preRoll->handOverRest(link);
    if (!link->finishBeforeExit(bound)) log("the end of the stream could not be sent in time");
}

void App::reopen()
{
    log("opened again while running: showing the window");
    deps_.seams.desktop->activate();
    deps_.seams.desktop->openWindow();
}

}  // namespace norvex
