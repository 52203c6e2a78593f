/*
 * Gathers the store values the settings page reads into SettingsInputs, and turns them into the
 * look of each section. The microphone fields are reset to their defaults, so two inputs never
 * differ by those fields alone.
 */
#include "settings/look/SettingsLook.h"

namespace norvex {

SettingsInputs SettingsInputs::of(const SessionStore& store, int cancelWindowSeconds)
{
    SettingsInputs in{store.prefs(), store.rec(), store.hasSession(), cancelWindowSeconds};
    in.prefs.mic = MicState{};
    in.prefs.micDismissed = false;
    return in;
}

namespace {

StartBlockLook startLook(const SettingsInputs& in)
{
    StartBlockLook look;
    // Only an ended recording shows the start button; any other state shows the status row.
    look.startButton = in.rec == SessionStore::Rec::ended;
    look.startLabel = in.prefs.starting ? "Starting…" : "Start recording";
    look.startEnabled = !in.prefs.starting;
    look.paused = in.rec == SessionStore::Rec::paused;
    look.status = look.paused ? "Paused" : "Recording";
    look.pauseLabel = look.paused ? "Resume" : "Pause";
    look.note = in.prefs.note;
    return look;
}

AccountLook accountLook(const Prefs& prefs)
{
    AccountLook look;
    // With no account, the section shows the sign-in button and the explanation, and notesBot
    // stays off.
    if (!prefs.account) {
        look.title = "Not signed in";
        look.symbol = "person.crop.circle";
        look.button = AccountLook::Button::signIn;
        look.explanation =
            "Sign in to keep your sessions, get the notes by email without typing an address and keep recordings.";
        return look;
    }
    look.symbol = "person.crop.circle.badge.checkmark";
    look.button = AccountLook::Button::signOut;
    look.notesBot = prefs.voiceAgents;
    // An empty account string still counts as signed in: sign-out is shown, but there is no
    // address to name or explain.
    if (prefs.account->empty()) {
        look.title = "Connected to your browser's sessions";
        return look;
    }
    look.title = "Signed in as " + *prefs.account;
    look.explanation =
        "Notes are emailed to this address when a session ends, unless you turn it off for that session.";
    return look;
}

}  // namespace

SettingsLook settingsLook(const SettingsInputs& in)
{
    const Prefs& prefs = in.prefs;
    SettingsLook look;
    look.back = in.hasSession;
    look.start = startLook(in);
    look.account = accountLook(prefs);
    // The keep section is shown only for an account with a non-empty address.
    look.keep = {prefs.account && !prefs.account->empty(), prefs.keepAudio, prefs.keepVideo};
    // For example, 30 gives "Record calls automatically (30 s to cancel)".
    look.recording = {"Record calls automatically (" + std::to_string(in.cancelWindowSeconds) + " s to cancel)",
                      prefs.autoRecord, prefs.keyScreens, prefs.needsScreenPermission, prefs.needsAccessibility};
    look.thisApp = {prefs.showWindow, prefs.login};
    look.about.siteTitle = "Site: " + prefs.site;
    // An empty version leaves about.version unset.
    if (!prefs.version.empty()) look.about.version = prefs.version;
    return look;
}

}  // namespace norvex
