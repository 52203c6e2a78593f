/*
 * Reacts to the capture's microphone reports during a recording. The first silence report, while
 * micRebuilt is unset, marks the microphone as retrying and restarts the capture unless paused. A
 * later silence report marks it silent and notifies once, and a sound report sets it working
 * again. The users' names come from the call watch's set, resolved through the call detector's app
 * table and the installed-application lookup.
 */
#include "app/desktop/calls/MicHealth.h"

#include "app/core/App.h"
#include "app/core/Notices.h"
#include "app/desktop/calls/NotificationRouter.h"
#include "capture/CallDetector.h"
#include "util/Log.h"

namespace norvex {

namespace {

const std::vector<CallAppRow>& callAppRows()
{
    // Built once, on first use, from the detector's table and shared by every later call.
    static const std::vector<CallAppRow> rows = [] {
        std::vector<CallAppRow> made;
        for (const CallDetector::App& app : CallDetector::apps) made.emplace_back(app.prefix, app.name);
        return made;
    }();
    return rows;
}

}  // namespace

MicHealth::MicHealth(App& app, NotificationRouter& notices, InstalledName installedName)
    : app_(app), notices_(notices), installedName_(std::move(installedName))
{
}

void MicHealth::setMicSilent(bool silent)
{
    // A pre-roll's reports are not the recording's.
    if (!app_.state().recording.link) return;
    if (silent) {
        silentFor30Seconds();
    } else {
        heard();
    }
}

void MicHealth::heard()
{
    MicState& state = app_.state().capture.micState;
    // Logs and clears the notification only when leaving a not-working state, so steady sound
    // reports stay quiet.
    if (state.kind == MicState::Kind::silent || state.kind == MicState::Kind::retrying ||
        state.kind == MicState::Kind::waiting) {
        log(kMicrophoneSoundAgain);
        notices_.removeNotification(notice::micSilent);
    }
    state = MicState::working();
    app_.render();
}

void MicHealth::silentFor30Seconds()
{
    CaptureFields& capture = app_.state().capture;
    capture.micDismissed = false;
    const std::vector<std::string> users = micUserNames();
    const std::string usersText = microphoneUsersText(users);
    if (!capture.micRebuilt) {
        capture.micRebuilt = true;
        capture.micState = MicState::retrying();
        log(microphoneRebuildLine(usersText));
        if (!app_.state().recording.paused) {
            capture.lastRestart = app_.dependencies().clock->monotonicNow();
            app_.stopCapture();
            // A restart keeps micRebuilt, so the next report is the verdict.
            app_.startCapture(true, false);
        }
        app_.render();
        return;
    }
    const bool canReset = false;
    capture.micState = MicState::silent(users, canReset);
    log(microphoneStillSilentLine(usersText, canReset));
    // The notification goes out only while micNoticed is unset, so repeated silent verdicts do not
    // notify again.
    if (!capture.micNoticed) {
        capture.micNoticed = true;
        notices_.notice(micSilentNotice(canReset));
    }
    app_.render();
}

std::vector<std::string> MicHealth::micUserNames() const
{
    return microphoneUserNames(app_.state().calls.micUsers, callAppRows(), installedName_);
}

void MicHealth::fixMic()
{
    // A reset is offered only for a changed signature, and there is none to compare here.
    log(kMicrophoneFixRefused);
}

}  // namespace norvex
