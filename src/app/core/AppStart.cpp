// The start request: asking the site for a session, the fallback origin, retries and failures.
#include "app/core/App.h"
#include "app/core/Notices.h"
#include "app/core/RecordingRules.h"
#include "app/core/StartRequest.h"
#include "audio/PreRollBuffer.h"
#include "platform/desktop/Defaults.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "site/SessionAPI.h"
#include "util/Log.h"
#include "util/ProcessConstants.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

namespace norvex {

namespace {

// Between two start attempts while a pre-roll holds the call; the log text divides it by 1000 to
// say "5 s".
constexpr Millis kStartRetry{5000};

// The index is clamped to at most 1, so 0 reads the first origin and any higher index reads
// ORIGINS[1]; for example, originAt(3) returns ORIGINS[1].
const std::string& originAt(int index)
{
    return ORIGINS[static_cast<size_t>(std::min(index, 1))];
}

// A page whose path has a part after "/r" names a session that can be deleted.
bool namesASession(const std::string& page)
{
    // Empty parts are skipped, so the path "/r/abc" splits into "r" and "abc" (two parts, true),
    // while "/r" or "/r/" gives one part (false).
    return QUrl(QString::fromStdString(page)).path().split('/', Qt::SkipEmptyParts).size() >= 2;
}

}  // namespace

// Clears the flags, claim and note left by any earlier start, and renders so the window shows the
// start in progress before the request goes out. Every start first asks origin 0.
void App::start(const std::string& label, bool automatic)
{
    deps_.seams.desktop->askNotificationPermission(false);
    state_.start.starting = true;
    state_.start.startCancelled = false;
    state_.start.claimKey.reset();
    state_.recording.note.reset();
    render();
    startAt(0, label, automatic);
}

// Sends one start request to the origin at originIndex, with the device key when a key store
// exists, the wall time in the app's time zone, and the locale. The reply may arrive on another
// thread, so it is posted to the main queue, where state_ may be touched. The weak pointer drops a
// reply that arrives after the App is gone.
void App::startAt(int originIndex, const std::string& label, bool automatic)
{
    std::optional<std::string> deviceKey;
    if (deps_.site->deviceKey) deviceKey = deps_.site->deviceKey->current();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(deps_.clock->wallMillis(), deps_.timeZone);
    HttpRequest request = startRequest(originAt(originIndex), label, automatic, deviceKey, now, deps_.locale);
    deps_.site->http->send(std::move(request), [main = deps_.main, weak = weak_from_this(), originIndex, label,
                                                automatic](HttpResult reply) {
        main->post([weak, reply = std::move(reply), originIndex, label, automatic] {
            if (auto app = weak.lock()) app->takeStartReply(reply, originIndex, label, automatic);
        });
    });
}

// Sorts the reply with readStartReply, which also sees whether the start was cancelled. Only a
// noAnswer reply leaves starting and retryingStart as they were, so a fallback or a retry still
// counts as the same start. A noAnswer reply then goes to the second origin, a timed retry, or a
// failure, in that order.
void App::takeStartReply(const HttpResult& reply, int originIndex, const std::string& label, bool automatic)
{
    StartFields& start = state_.start;
    const std::string& origin = originAt(originIndex);
    const StartReply read = readStartReply(reply, origin, automatic, start.startCancelled);
    if (read.kind != StartReply::Kind::noAnswer) {
        start.starting = false;
        start.retryingStart = false;
    }
    switch (read.kind) {
        case StartReply::Kind::created:
            // A cancelled start's claim is only for its deletion: the claim kept is the session's
            // that replaced it (a link attached meanwhile), if any.
            if (start.startCancelled && namesASession(read.page)) {
                // The session was created for a start the person had already cancelled, so the
                // pre-roll is dropped and the remote session is deleted with its claim. The
                // deletion's result is ignored.
                start.startCancelled = false;
                start.autoStarted = false;
                endPreRoll("cancelled");
                render();
                // Only a token of the session form goes into the deletion's path.
                if (auto token = sessionToken(read.page))
                    discardRemote(origin, *token, read.claim, [](const std::optional<std::string>&) {});
                return;
            }
            start.claimKey = read.claim;
            // A page the link refuses fails the start, so a pre-roll never goes on without a session.
            if (!attach(read.page, true, read.video)) failStart(read.status, read.reason);
            return;
        // The starting flags were already cleared above. The desktop asks the person whether to
        // record here too, with the same label.
        case StartReply::Kind::botAlready:
            deps_.seams.desktop->askBot(label);
            return;
        case StartReply::Kind::failed:
            failStart(read.status, read.reason);
            return;
        case StartReply::Kind::noAnswer:
            break;
    }

    // A list of one origin has no fallback: a start never goes where the person did not point it.
    if (originIndex == 0 && START_ORIGINS > 1) {
        const QUrl fallback(QString::fromStdString(ORIGINS[1]));
        // The fallback is named by its host, or by its whole string when it parses without a host.
        log("start: " + hostOrSite(origin) + " could not be reached (" +
            (read.reason.empty() ? std::string("no answer") : read.reason) + "); trying " +
            (fallback.host().isEmpty() ? ORIGINS[1] : fallback.host().toStdString()));
        startAt(1, label, automatic);
        return;
    }
    // Retrying is kept only while the pre-roll is capturing, the start was not cancelled, and the
    // capture scan still sees a call. Otherwise no audio would be held for a later session.
    if (start.prerolling && !start.startCancelled && deps_.seams.capture->scan().call) {
        // retryingStart stays true across repeated retries, so this message is logged once per run
        // of retries, not on every attempt.
        if (!start.retryingStart) {
            log("start: no answer from the site; the call is kept in memory (up to " +
                std::to_string(kPreRollMostSeconds) + " s) and the start is tried again every " +
                std::to_string(kStartRetry.count() / 1000) + " s");
        }
        start.retryingStart = true;
        render();
        // retryStart goes back to origin 0, so each retry may fall back to the second origin
        // again.
        later(kStartRetry, [label, automatic](App& app) { app.retryStart(label, automatic); });
        return;
    }
    // A reply with no reason fails as status 0, with "no answer from" and the origin's host.
    start.starting = false;
    start.retryingStart = false;
    failStart(0, read.reason.empty() ? "no answer from " + hostOrSite(origin) : read.reason);
}

// The conditions are checked again because the call, the pre-roll or a cancel may have changed
// during the wait. When any of them has lapsed, the start is dropped quietly: the pre-roll ends,
// and no alert or notification is shown.
void App::retryStart(const std::string& label, bool automatic)
{
    StartFields& start = state_.start;
    if (start.retryingStart && !start.startCancelled && start.prerolling && deps_.seams.capture->scan().call) {
        startAt(0, label, automatic);
        return;
    }
    start.retryingStart = false;
    start.starting = false;
    start.autoStarted = false;
    endPreRoll("start given up");
    render();
}

// Logs the status and the reason, then fails. Callers pass 0 when no HTTP status exists.
void App::failStart(int status, const std::string& reason)
{
    log("start failed: " + std::to_string(status) + " " + reason);
    fail("Could not start recording: " + reason);
}

// Ends any pre-roll, stops a countdown, and keeps the message as the note. A start the app made by
// itself reports through a notification and marks the current call's bundle as skipped. A start
// the person asked for reports through an alert.
void App::fail(const std::string& message)
{
    StartFields& start = state_.start;
    endPreRoll("the start failed");
    if (start.countdown) deps_.seams.desktop->stopCountdown();
    state_.recording.note = message;
    if (start.autoStarted) {
        start.autoStarted = false;
        // This call is not started by itself again while it lasts.
        const CallScan scan = deps_.seams.capture->scan();
        // When no call is seen now, skipped becomes empty, which also clears a skip kept for an
        // earlier call.
        start.skipped = scan.call ? std::optional<std::string>(scan.call->bundle) : std::nullopt;
        render();
        deps_.seams.desktop->notify(startFailedNotification(message));
        return;
    }
    render();
    deps_.seams.desktop->alert(message);
}

// The call is recorded automatically only when three things hold: its bundle is not the skipped
// one, the "autoRecord" switch is on, and no bot question is pending.
bool App::recordsCallByItself(const DetectedCall& call) const
{
    const StartFields& start = state_.start;
    return (!start.skipped || *start.skipped != call.bundle) && deps_.defaults->switchOn("autoRecord") &&
           !state_.calls.botAsk;
}

// While linked, the main action stops the recording. Otherwise it starts a manual "Meeting" start,
// and does nothing while a start is already in flight.
void App::primary()
{
    if (linked()) {
        stop();
    } else if (!state_.start.starting) {
        start("Meeting", false);
    }
}

}  // namespace norvex
