// Pausing, muting, stopping, the local tear-down every ending shares, and deleting a session.
#include "app/core/App.h"
#include "app/core/Notices.h"
#include "app/core/RecordingRules.h"
#include "audio/Mixer.h"
#include "audio/PreRollBuffer.h"
#include "audio/VoicePlayer.h"
#include "site/OwnerSpeech.h"
#include "site/SessionAPI.h"
#include "site/TokenRedaction.h"
#include "util/Log.h"

namespace norvex {

namespace {

constexpr double kDiscardTimeoutSeconds = 15;

}  // namespace

void App::stop()
{
    const std::shared_ptr<SessionLink> link = state_.recording.link;
    // Capture stops first and the mixer is waited for, so the last frame and the closing speech
    // edge are routed; what is still held then goes out before the end of the stream.
    stopCapture();
    if (link) {
        deps_.preRoll->handOverRest(link);
        link->finish();
    }
    setLink(nullptr);
    reset();
    state_.recording.note.reset();
    render();
}

void App::reset(bool skipCall)
{
    RecordingFields& recording = state_.recording;
    StartFields& start = state_.start;
    if (start.countdown) deps_.seams.desktop->stopCountdown();
    player()->stop();
    recording.warned = false;
    recording.paused = false;
    start.autoStarted = false;
    start.callGoneSince.reset();
    if (start.finishCountdown) {
        start.finishCountdown.reset();
        deps_.seams.desktop->removeNotification(notice::callEnd);
    }
    withdrawMicNotice();
    if (skipCall) {
        if (auto call = deps_.seams.capture->scan().call) start.skipped = call->bundle;
    }
    start.callSince.reset();
    recording.watchdog.cancel();
    recording.watchdog = TimerHandle();
    recording.heldNotice.cancel();
    stopCapture();
    start.prerolling = false;
    // Drops only audio held for a link that never became ready.
    deps_.preRoll->discard("the session ended");
    if (auto speech = recording.ownerSpeech) {
        deps_.mixer->afterStop([speech](const std::string& summary) {
            log("session " + summary);
            speech->flush();
        });
        recording.ownerSpeech.reset();
    }
    if (recording.screens) {
        recording.screens->stop();
        recording.screens.reset();
    }
    endVideo(true);
    recording.clock.cancel();
    recording.clock = TimerHandle();
    recording.started.reset();
}

void App::endVideo(bool keep)
{
    RecordingFields& recording = state_.recording;
    if (recording.video) {
        if (keep) {
            recording.video->finish();
        } else {
            recording.video->discard();
        }
        recording.video.reset();
    }
    recording.videoApp.reset();
    recording.videoWanted = false;
}

void App::pause(bool fromServer)
{
    RecordingFields& recording = state_.recording;
    if (!linked() || recording.paused) return;
    recording.paused = true;
    if (state_.capture.restartPending) state_.capture.restartPending->cancel();
    state_.capture.restartPending.reset();
    stopCapture();
    if (recording.screens) recording.screens->setPaused(true);
    if (recording.video) recording.video->setPaused(true);
    if (!fromServer) recording.link->control("pause");
    log(fromServer ? "paused from the page" : "paused");
    render();
}

void App::resume(bool fromServer)
{
    RecordingFields& recording = state_.recording;
    if (!linked() || !recording.paused) return;
    recording.paused = false;
    if (!fromServer) recording.link->control("resume");
    startCapture(true, false);
    if (recording.screens) recording.screens->setPaused(false);
    if (recording.video) recording.video->setPaused(false);
    log(fromServer ? "resumed from the page" : "resumed");
    render();
}

void App::togglePause()
{
    if (state_.recording.paused) {
        resume(false);
    } else {
        pause(false);
    }
}

void App::toggleMicMute()
{
    bool& muted = state_.recording.micMuted;
    muted = !muted;
    deps_.mixer->setMicMuted(muted);
    log(muted ? "microphone off: only the computer's sound is sent" : "microphone on");
    render();
}

void App::withdrawMicNotice()
{
    if (state_.capture.micNoticed) deps_.seams.desktop->removeNotification(notice::micSilent);
}

void App::discardSession()
{
    RecordingFields& recording = state_.recording;
    if (!linked()) return;
    const std::shared_ptr<SessionLink> link = recording.link;
    const std::optional<std::string> claim = state_.start.claimKey;
    setLink(nullptr);
    // Edges not yet posted belong to a session that is going away, also the closing edge that
    // stopping capture still routes to the reporter.
    if (recording.ownerSpeech) recording.ownerSpeech->cancel();
    recording.ownerSpeech.reset();
    endVideo(false);
    reset();
    const std::shared_ptr<AppStore> store = recording.session;
    if (store) {
        // Closed, the store asks the site nothing more; its window offers nothing for the session.
        store->close();
        store->setRecording(Rec::ended);
        store->setDeletion(Deletion::deleting);
        recording.discarded = store;
        recording.session.reset();
    }
    recording.note = "Deleting the session…";
    render();
    discardRemote(link->site(), link->token(), claim,
                  [weak = weak_from_this(), link, store](const std::optional<std::string>& failure) {
                      if (auto app = weak.lock()) app->finishDiscard(link, store, failure);
                  });
}

void App::finishDiscard(const std::shared_ptr<SessionLink>& link, const std::shared_ptr<AppStore>& store,
                        const std::optional<std::string>& failure)
{
    RecordingFields& recording = state_.recording;
    // A new session's window may have taken its place meanwhile.
    const bool shown = store && recording.discarded == store;
    if (!failure) {
        link->closeNow();
        if (shown) store->setDeletion(Deletion::deleted);
        recording.note.reset();
        log("the cancelled session was deleted");
        render();
        return;
    }
    // Kept on the site: it is ended normally instead, so the site still finishes it, and its window
    // follows it as that of any ended session.
    link->finish();
    if (shown) {
        recording.discarded.reset();
        store->setDeletion(Deletion::none);
        store->start();
        recording.session = store;
    }
    recording.note = "The session could not be deleted: " + *failure;
    deps_.seams.desktop->notify(sessionKeptNotification(*failure));
    render();
}

void App::discardRemote(const std::string& site, const std::string& token, const std::optional<std::string>& claim,
                        std::function<void(const std::optional<std::string>&)> done)
{
    const SessionAPI api = SessionAPI{site, token, claim, deps_.site}.onRecordingLane();
    api.call("POST", "/api/live/" + token + "/discard", Json::Value::object(), kDiscardTimeoutSeconds, deps_.main,
             [token, done = std::move(done)](ApiResult result) {
                 if (countsAsDeleted(result)) {
                     done(std::nullopt);
                     return;
                 }
                 const std::string text = result.description();
                 log("discard failed: " + withoutToken(text, token));
                 done(text);
             });
}

}  // namespace norvex
