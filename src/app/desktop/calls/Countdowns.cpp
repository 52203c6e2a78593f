/*
 * Runs the automatic recording's two second-by-second countdowns through shared helpers.
 * stepInOneSecond schedules one step on the main scheduler, and countDown lowers an optional count
 * held in the app's start fields, calling a run-out action at the end. The cancel window starts a
 * pre-roll and a session, and cancelling it undoes whatever stage the start reached. The finish
 * countdown stops the session when it runs out, unless the call comes back or the user keeps
 * recording.
 */
#include "app/desktop/calls/Countdowns.h"

#include "app/core/App.h"
#include "app/core/Notices.h"
#include "app/desktop/calls/NotificationRouter.h"
#include "util/Log.h"
#include "util/ProcessConstants.h"

namespace norvex {

namespace {

constexpr Millis kStep{1000};
constexpr int kFinishSeconds = 10;

}  // namespace

void stepInOneSecond(App& app, TimerHandle& handle, std::function<void()> step)
{
    // One step at a time, also when a new countdown starts before the old one's step has run.
    handle.cancel();
    handle = app.dependencies().main->after(kStep, std::move(step));
}

void countDown(App& app, std::optional<int>& seconds, const std::function<void()>& runOut,
               const std::function<void()>& next)
{
    // A count already cleared by a cancel or stop ends the chain without running either action.
    if (!seconds) return;
    // From a count of N, the steps lower it to 1 and the Nth step runs out: with 10, there are
    // nine decrements and then finish, about 10 s after the start.
    if (*seconds < 2) {
        runOut();
        return;
    }
    --*seconds;
    app.render();
    next();
}

Countdowns::Countdowns(App& app, NotificationRouter& notices, CurrentCall currentCall)
    : app_(app), notices_(notices), currentCall_(std::move(currentCall)), startDelay_(CANCEL_WINDOW)
{
}

Countdowns::~Countdowns()
{
    countdownStep_.cancel();
    finishStep_.cancel();
}

void Countdowns::beginCountdown(const DetectedCall& call)
{
    StartFields& start = app_.state().start;
    start.countdown = startDelay_;
    start.countdownCall = call;
    log("call detected in " + call.app + " (" + call.bundle + "): recording now; cancel within " +
        std::to_string(startDelay_) + " s deletes it");
    notices_.notice(callStartNotice(call.app, startDelay_));
    app_.startPreRoll();
    // Set before start so that the session begun here counts as automatic. The call watch's finish
    // countdown and the bot-joined question both require this flag.
    start.autoStarted = true;
    // No second session is begun when one exists or is already starting; the cancel window then
    // applies to that one.
    if (!app_.state().recording.link && !start.starting) app_.start(call.app + " call", true);
    app_.render();
    tickCountdown();
}

void Countdowns::tickCountdown()
{
    stepInOneSecond(app_, countdownStep_, [this] {
        countDown(
            app_, app_.state().start.countdown, [this] { stopCountdown(); }, [this] { tickCountdown(); });
    });
}

void Countdowns::stopCountdown()
{
    StartFields& start = app_.state().start;
    start.countdown.reset();
    start.countdownCall.reset();
    countdownStep_.cancel();
    notices_.removeNotification(notice::callStart);
    app_.render();
}

void Countdowns::cancelCountdown()
{
    StartFields& start = app_.state().start;
    if (!start.countdown) return;
    // Copied before stopCountdown clears countdownCall.
    const std::optional<DetectedCall> call = start.countdownCall;
    start.skipped = call ? std::optional<std::string>(call->bundle) : std::nullopt;
    log("automatic recording cancelled for " + (call ? call->app : std::string("the call")) + ": deleting it");
    stopCountdown();
    // Undoes the furthest stage the start reached: a session is discarded, a retry given up, a
    // start under way flagged to be deleted, or otherwise just the pre-roll ended.
    if (app_.state().recording.link) {
        app_.discardSession();
    } else if (start.retryingStart) {
        cancelStartRetry();
    } else if (start.starting) {
        start.startCancelled = true;
    } else if (start.prerolling) {
        app_.endPreRoll("cancelled");
    }
}

void Countdowns::cancelStartRetry()
{
    StartFields& start = app_.state().start;
    log("automatic start cancelled while retrying");
    // Marks the watch's last call as skipped so that it is not started again by itself.
    const std::optional<DetectedCall> call = currentCall_();
    start.skipped = call ? std::optional<std::string>(call->bundle) : std::nullopt;
    start.startCancelled = true;
    start.retryingStart = false;
    start.starting = false;
    start.autoStarted = false;
    app_.endPreRoll("start given up");
    app_.render();
}

void Countdowns::beginFinish()
{
    app_.state().start.finishCountdown = kFinishSeconds;
    log("the call ended: finishing in " + std::to_string(kFinishSeconds) + " s unless kept");
    notices_.notice(callEndNotice());
    app_.render();
    tickFinish();
}

void Countdowns::tickFinish()
{
    stepInOneSecond(app_, finishStep_, [this] {
        countDown(
            app_, app_.state().start.finishCountdown, [this] { finish(); }, [this] { tickFinish(); });
    });
}

void Countdowns::finish()
{
    app_.state().start.finishCountdown.reset();
    notices_.removeNotification(notice::callEnd);
    log("finished: the call ended");
    app_.stop();
}

void Countdowns::callCameBack()
{
    StartFields& start = app_.state().start;
    if (!start.finishCountdown) return;
    start.finishCountdown.reset();
    finishStep_.cancel();
    notices_.removeNotification(notice::callEnd);
    log("call came back: keep recording");
    app_.render();
}

void Countdowns::keepRecording()
{
    StartFields& start = app_.state().start;
    if (!start.finishCountdown) return;
    start.finishCountdown.reset();
    finishStep_.cancel();
    // The call watch no longer finishes this recording, nor asks about the meeting bot.
    start.autoStarted = false;
    start.callGoneSince.reset();
    notices_.removeNotification(notice::callEnd);
    log("kept recording after the call ended");
    app_.render();
}

void Countdowns::linkAttached()
{
    StartFields& start = app_.state().start;
    if (start.countdown) stopCountdown();
    // With autoStarted off, the call watch neither finishes this recording when the call ends nor
    // asks about a joining bot.
    start.autoStarted = false;
    if (start.starting) start.startCancelled = true;
}

}  // namespace norvex
