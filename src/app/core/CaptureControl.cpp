// Capture control: both capture sides, their restarts and the device watch.
#include "app/core/App.h"
#include "app/core/RecordingRules.h"
#include "audio/CallTap.h"
#include "audio/MicInput.h"
#include "audio/Mixer.h"
#include "audio/PreRollBuffer.h"
#include "platform/pulse/AudioDeviceEvents.h"
#include "util/Log.h"

#include <exception>

namespace norvex {

namespace {

// Each restartSoon cancels the restart it scheduled before, so a burst of changes gives one
// restart this long after the last change.
constexpr Millis kRestartDelay{800};
// How long to wait before trying again after a restart found no capture side at all.
constexpr Millis kNoDeviceRetry{3000};

}  // namespace

// Tries the call tap and the microphone separately, so one can fail while the other runs, and
// collects the refusal text of each side that fails. A first start resets the microphone's health
// flags; a restart keeps them. The result depends on whether either side came up and on why
// capture was started.
void App::startCapture(bool restarting, bool preroll)
{
    CaptureFields& capture = state_.capture;
    if (!restarting) {
        capture.micState = MicState::off();
        capture.micDismissed = false;
        capture.micNoticed = false;
        capture.micRebuilt = false;
    }
    std::vector<std::string> refused;
    const std::shared_ptr<Mixer> mixer = deps_.mixer;

    std::shared_ptr<CallTap> tap;
    try {
        // The tap is stored only after start() returns. If start() throws, the half-made tap is
        // stopped and dropped.
        tap = deps_.makeTap();
        // A change in the call audio's sample rate schedules a restart rather than restarting
        // inside the tap's callback.
        tap->onFormatChange = weakly([](App& app) { app.restartSoon("the call audio changed its sample rate"); });
        tap->start([mixer](std::vector<float> samples) { mixer->pushCall(std::move(samples)); });
        capture.tap = tap;
    } catch (const std::exception& error) {
        log(std::string("capture: ") + error.what());
        if (tap) tap->stop();
        refused.push_back(kCallAudioRefused);
    }

    try {
        std::shared_ptr<MicInput> mic = deps_.makeMic();
        mic->start([mixer](std::vector<float> samples) { mixer->pushMic(std::move(samples)); });
        capture.mic = mic;
    } catch (const std::exception& error) {
        log(std::string("microphone: ") + error.what());
        refused.push_back(kMicrophoneRefused);
        // A restart would otherwise keep saying the microphone works while nothing is captured.
        capture.micState = MicState::waiting();
    }

    // With at least one side running, the mixer starts. A pre-roll leaves the note untouched; a
    // recording's note names any side that was refused.
    if (capture.tap || capture.mic) {
        if (!preroll) state_.recording.note = captureNote(refused);
        mixer->start();
    } else if (restarting) {
        state_.recording.note = "Waiting for an audio device…";
        later(kNoDeviceRetry, [](App& app) {
            if (!app.linked() || app.state_.capture.tap || app.state_.capture.mic) return;
            app.state_.capture.lastRestart = SteadyTime::min();
            app.restartSoon("retrying after no audio device");
        });
    } else if (preroll) {
        log("pre-roll: nothing to listen to (" + std::to_string(refused.size()) +
            " side(s) refused); the recording will try again when it starts");
    } else {
        if (auto link = state_.recording.link) {
            link->finish();
            setLink(nullptr);
        }
        fail("Nothing to record: norvex could not capture " + refusedSides(refused));
    }
}

// Stops and releases both sides, so startCapture and startPreRoll afterwards see none running.
void App::stopCapture()
{
    CaptureFields& capture = state_.capture;
    if (capture.tap) {
        capture.tap->stop();
        capture.tap.reset();
    }
    if (capture.mic) {
        capture.mic->stop();
        capture.mic.reset();
    }
    // The mixer is waited for: its last frame and a closing speech edge are routed before the
    // caller goes on.
    deps_.mixer->stopAndWait();
}

// Does nothing without a link or while paused. Otherwise it replaces any pending restart with a
// new one.
void App::restartSoon(const std::string& reason)
{
    CaptureFields& capture = state_.capture;
    if (!linked() || state_.recording.paused) return;
    if (capture.restartPending) capture.restartPending->cancel();
    capture.restartPending = later(kRestartDelay, [reason](App& app) { app.runRestart(reason); });
}

// restartWait decides among three results: no value drops the restart, a positive wait schedules
// this call again, and zero restarts now. lastRestart is set before the restart, so the next
// call's wait counts from this one.
void App::runRestart(const std::string& reason)
{
    CaptureFields& capture = state_.capture;
    capture.restartPending.reset();
    const SteadyTime now = deps_.clock->monotonicNow();
    const std::optional<Millis> wait = restartWait(linked(), state_.recording.paused, capture.lastRestart, now);
    if (!wait) return;
    if (wait->count() > 0) {
        capture.restartPending = later(*wait, [reason](App& app) { app.runRestart(reason); });
        return;
    }
    capture.lastRestart = now;
    log("capture restart: " + reason);
    stopCapture();
    startCapture(true, false);
    render();
}

// Device events may arrive off the main thread, so each one is posted to the main queue. It
// becomes a debounced restart only if the App still exists.
void App::watchDevices()
{
    deps_.deviceEvents->watch([main = deps_.main, weak = weak_from_this()] {
        main->post([weak] {
            if (auto app = weak.lock()) app->restartSoon("the audio devices changed");
        });
    });
}

// Does nothing unless a pre-roll is running. The flag is cleared first, then capture stops, then
// the buffered audio is discarded with the reason.
void App::endPreRoll(const std::string& reason)
{
    if (!state_.start.prerolling) return;
    state_.start.prerolling = false;
    stopCapture();
    deps_.preRoll->discard(reason);
}

// Refused while linked, while already pre-rolling, or while either side runs. The buffer and the
// mixer's owner are reset before capture so the pre-roll starts empty. If neither side starts, the
// flag is undone and the buffer discarded.
void App::startPreRoll()
{
    StartFields& start = state_.start;
    if (linked() || start.prerolling || state_.capture.tap || state_.capture.mic) return;
    deps_.preRoll->begin();
    deps_.mixer->resetOwner();
    start.prerolling = true;
    startCapture(false, true);
    if (!state_.capture.tap && !state_.capture.mic) {
        start.prerolling = false;
        deps_.preRoll->discard("no audio device");
        return;
    }
    log("pre-roll: listening into memory (up to " + std::to_string(kPreRollMostSeconds) +
        " s) until the recording starts or is cancelled");
}

}  // namespace norvex
