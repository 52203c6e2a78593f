/*
 * Turns the app state and the session store's facts into the plain structs the status item and its
 * menu draw from. Both readers copy fields one by one, derive flags from whether the pointers they
 * read are set, and take elapsed as given.
 */
#include "app/desktop/tray/StatusReading.h"

namespace norvex {

StatusState statusStateOf(const AppState& app, const std::optional<StoreFacts>& session, const std::string& elapsed)
{
    StatusState state;
    state.linked = app.recording.link != nullptr;
    state.paused = app.recording.paused;
    state.starting = app.start.starting;
    state.note = app.recording.noteLine();
    const MicState::Kind mic = app.capture.micState.kind;
    // Only the silent and retrying kinds count as microphone trouble; every other kind reads as
    // fine.
    state.micTrouble = mic == MicState::Kind::silent || mic == MicState::Kind::retrying;
    state.warned = app.recording.warned;
    state.finishCountdown = app.start.finishCountdown;
    state.countdown = app.start.countdown;
    // countdownApp keeps its default when the countdown has no call attached.
    if (app.start.countdownCall) state.countdownApp = app.start.countdownCall->app;
    state.botAsk = app.calls.botAsk;
    // Whether the call audio and the microphone run is read from whether their objects exist.
    state.callAudioRuns = app.capture.tap != nullptr;
    state.microphoneRuns = app.capture.mic != nullptr;
    // With no facts, sameCall is false.
    state.sameCall = session && session->sameCall;
    state.elapsed = elapsed;
    return state;
}

MenuState menuStateOf(const AppState& app, const std::optional<StoreFacts>& session, const std::string& elapsed)
{
    MenuState state;
    state.finishCountdown = app.start.finishCountdown;
    state.note = app.recording.noteLine();
    state.linked = app.recording.link != nullptr;
    state.paused = app.recording.paused;
    state.elapsed = elapsed;
    state.videoApp = app.recording.videoApp;
    state.micMuted = app.recording.micMuted;
    state.hasSession = app.recording.session != nullptr;
    // Session fields are copied only when the app holds a recording session and the store gave
    // facts; otherwise they keep MenuState's defaults, so a store's facts never show without a
    // session.
    if (state.hasSession && session) {
        state.owned = session->owned;
        state.tavikMode = session->tavikMode;
        state.tavikCall = session->tavikCall;
        state.tavikWhyBot = session->tavikWhyBot;
        state.sameCall = session->sameCall;
        state.removable = session->removable;
        state.leaving = session->leaving;
        state.activeVoiceAgent = session->activeVoiceAgent;
        state.voiceAgents = session->voiceAgents;
        state.canPlay = session->canPlay;
    }
    state.account = app.account.account;
    state.voiceEnabled = app.account.voiceEnabled;
    state.videoWanted = app.recording.videoWanted;
    return state;
}

}  // namespace norvex
