// The app's switches and login item, the Prefs pushed into the stores, the stores' callbacks, and
// the part of drawing that keeps the stores in step.
#include "app/core/App.h"
#include "app/core/RecordingRules.h"
#include "platform/desktop/Defaults.h"
#include "platform/desktop/LoginItem.h"
#include "util/Log.h"
#include "util/ProcessConstants.h"

namespace norvex {

namespace {

// Unlinked is always ended; linked and paused is paused, linked and not paused is recording.
Rec recordingState(bool linked, bool paused)
{
    if (!linked) return Rec::ended;
    return paused ? Rec::paused : Rec::recording;
}

// Linked but not ready is held. Unlinked is lost only after a lost connection; otherwise it is
// shown as sending.
Delivery deliveryState(bool linked, bool ready, bool lost)
{
    if (linked) return ready ? Delivery::sending : Delivery::held;
    return lost ? Delivery::lost : Delivery::sending;
}

}  // namespace

// Reads the switches, the account and the recording state into a view, and prefsOf turns it into
// Prefs.
Prefs App::currentPrefs()
{
    const Defaults& defaults = *deps_.defaults;
    const AccountFields& account = state_.account;
    PrefsView view;
    view.loginItem = deps_.loginItem->enabled();
    view.autoRecord = defaults.switchOn("autoRecord");
    view.showWindow = defaults.switchOn("showWindow");
    view.keyScreens = defaults.switchOn("keyScreens");
    view.keepAudio = account.keepAudio;
    view.keepVideo = account.keepVideo;
    view.videoWanted = state_.recording.videoWanted;
    // Asked only when the answer is shown.
    if (view.keyScreens || view.videoWanted)
        view.screenRecordingAllowed = deps_.seams.capture->screenRecordingAllowed();
    // Accessibility is asked only when key screens are on, as only then is it shown.
    if (view.keyScreens) view.accessibilityTrusted = deps_.seams.capture->accessibilityTrusted();
    view.firstOrigin = ORIGINS[0];
    view.shortVersion = deps_.seams.shortVersion;
    view.buildVersion = deps_.seams.buildVersion;
    view.voiceEnabled = account.voiceEnabled;
    view.account = account.account;
    view.note = state_.recording.noteLine();
    view.starting = state_.start.starting;
    view.linked = linked();
    view.micState = state_.capture.micState;
    view.micDismissed = state_.capture.micDismissed;
    return prefsOf(view);
}

void App::pushPrefs()
{
    const Prefs prefs = currentPrefs();
    // A store's prefs are set only when they differ, so pushing the same Prefs again changes
    // nothing.
    for (const auto& store : shownStores()) {
        if (store->prefs() != prefs) store->setPrefs(prefs);
    }
    // The idle store gets only the recording state; the session store gets the rest from render.
    if (state_.recording.idleStore)
        state_.recording.idleStore->setRecording(recordingState(linked(), state_.recording.paused));
    // The status item's menu shows the same account, note and permission: the tray gets them now,
    // not as it opens the menu.
    deps_.seams.desktop->drawStatus();
}

// Every callback holds the app weakly, so a store does not keep the app alive.
void App::wire(AppStore& store)
{
    StoreCallbacks callbacks;
    callbacks.onSignIn = weakly([](App& app) { app.deps_.seams.desktop->signIn(); });
    callbacks.onSignOut = weakly([](App& app) { app.deps_.seams.desktop->signOut(); });
    callbacks.onOpenBrowser = weakly([](App& app) { app.deps_.seams.desktop->openSession(); });
    callbacks.onStart = weakly([](App& app) {
        // Starting does nothing while a session is attached or a start is under way.
        if (!app.linked() && !app.state_.start.starting) app.start("Meeting", false);
    });
    callbacks.onPause = weakly([](App& app) { app.togglePause(); });
    callbacks.onMicMute = weakly([](App& app) { app.toggleMicMute(); });
    callbacks.onStop = weakly([](App& app) { app.stop(); });
    callbacks.onPref = [weak = weak_from_this()](Pref pref, bool value) {
        if (auto app = weak.lock()) app->setPref(pref, value);
    };
    callbacks.onMenuAction = [weak = weak_from_this()](MenuAction action) {
        auto app = weak.lock();
        if (!app) return;
        switch (action) {
            case MenuAction::openSite:
                app->deps_.seams.desktop->openInBrowser(ORIGINS[0]);
                return;
            case MenuAction::dismissMic:
                app->state_.capture.micDismissed = true;
                app->render();
                return;
            case MenuAction::voiceAgent:
                if (app->deps_.seams.showVoiceAgentWindow) app->deps_.seams.showVoiceAgentWindow();
                return;
            // All other actions belong to the desktop.
            default:
                app->deps_.seams.desktop->menuAction(action);
                return;
        }
    };
    store.setCallbacks(std::move(callbacks));
    store.setPrefs(currentPrefs());
}

std::vector<std::shared_ptr<AppStore>> App::shownStores() const
{
    std::vector<std::shared_ptr<AppStore>> shown;
    const RecordingFields& recording = state_.recording;
    // Order is session, discarded, idle; empty slots are skipped.
    for (const auto& store : {recording.session, recording.discarded, recording.idleStore})
        if (store) shown.push_back(store);
    return shown;
}

std::shared_ptr<AppStore> App::idleStore()
{
    std::shared_ptr<AppStore>& idle = state_.recording.idleStore;
    // The idle store is made and wired on first use only.
    if (idle) return idle;
    idle = deps_.seams.stores->makeIdle(ORIGINS[0], state_.account.account);
    wire(*idle);
    idle->setRecording(recordingState(linked(), state_.recording.paused));
    return idle;
}

void App::setPref(Pref pref, bool value)
{
    Defaults& defaults = *deps_.defaults;
    // A pref is toggled only when the value differs from the current one, so a repeated value
    // changes nothing; pushPrefs runs in every case.
    switch (pref) {
        case Pref::login:
            if (value != deps_.loginItem->enabled()) toggleLogin();
            break;
        case Pref::autoRecord:
            if (value != defaults.switchOn("autoRecord")) toggleAutoRecord();
            break;
        case Pref::showWindow:
            if (value != defaults.switchOn("showWindow")) toggleShowWindow();
            break;
        case Pref::keyScreens:
            if (value != defaults.switchOn("keyScreens")) deps_.seams.desktop->toggleKeyScreens();
            break;
        case Pref::keepAudio:
            // The store has already saved it on the site.
            state_.account.keepAudio = value;
            break;
        case Pref::keepVideo:
            state_.account.keepVideo = value;
            break;
    }
    pushPrefs();
}

void App::toggleLogin()
{
    LoginItem& item = *deps_.loginItem;
    const std::optional<std::string> failure = item.enabled() ? item.disable() : item.enable();
    // A failure to change the login item is shown as the note.
    if (failure) state_.recording.note = "Open at login: " + *failure;
    render();
}

void App::toggleAutoRecord()
{
    const bool on = !deps_.defaults->switchOn("autoRecord");
    setSwitch("autoRecord", on);
    // Turning the switch off stops a countdown that is running; turning it on asks for
    // notification permission without logging the answer.
    if (!on && state_.start.countdown) deps_.seams.desktop->stopCountdown();
    if (on) deps_.seams.desktop->askNotificationPermission(false);
    log(std::string("record calls automatically: ") + (on ? "on" : "off"));
}

void App::toggleShowWindow()
{
    setSwitch("showWindow", !deps_.defaults->switchOn("showWindow"));
}

void App::setSwitch(const std::string& key, bool on)
{
    deps_.defaults->set(key, on);
    render();
}

void App::render()
{
    if (const auto& session = state_.recording.session) {
        session->setRecording(recordingState(linked(), state_.recording.paused));
        // The session is ready only when the linked session's link is the one that reported ready.
        const bool ready = linked() && readyLink_.lock() == state_.recording.link;
        session->setDelivery(deliveryState(linked(), ready, state_.recording.linkLost));
        // The store's mute is set only when it differs from the app's.
        if (session->micMuted() != state_.recording.micMuted) session->setMicMuted(state_.recording.micMuted);
    }
    // pushPrefs also draws the status item, so every render keeps the tray and the stores in step.
    pushPrefs();
}

}  // namespace norvex
