#pragma once

#include "store/Prefs.h"
#include "store/SessionStore.h"

#include <optional>
#include <string>

namespace norvex {

// The store values the settings page reads, besides the three account sections.
struct SettingsInputs {
    Prefs prefs;
    SessionStore::Rec rec = SessionStore::Rec::ended;
    bool hasSession = false;
    int cancelWindowSeconds = 30;

    // The microphone state in `prefs` is not shown here, so it is left out.
    static SettingsInputs of(const SessionStore& store, int cancelWindowSeconds);
    bool operator==(const SettingsInputs&) const = default;
};

// The recording block at the top.
struct StartBlockLook {
    bool startButton = true;  // ended: one wide start button; else the status row
    std::string startLabel;
    bool startEnabled = true;
    bool paused = false;  // the dot orange and "Paused", else red and "Recording"
    std::string status;
    std::string pauseLabel;
    std::optional<std::string> note;
    bool operator==(const StartBlockLook&) const = default;
};

// Section "Account".
struct AccountLook {
    enum class Button { signIn, signOut };
    std::string title;
    std::string symbol;
    Button button = Button::signIn;
    bool notesBot = false;  // the row that sends the notes bot to a meeting
    std::optional<std::string> explanation;
    bool operator==(const AccountLook&) const = default;
};

// Section "Keep from now on", shown only for an account with an address.
struct KeepLook {
    bool shown = false;
    bool keepAudio = false;
    bool keepVideo = false;
    bool operator==(const KeepLook&) const = default;
};

// Section "Recording".
struct RecordingLook {
    std::string autoRecordTitle;
    bool autoRecord = false;
    bool keyScreens = false;
    bool screenButton = false;         // "Allow Screen Recording…"
    bool accessibilityButton = false;  // "Allow Accessibility…" and its explanation
    bool operator==(const RecordingLook&) const = default;
};

// Section "This app".
struct ThisAppLook {
    bool showWindow = false;
    bool login = false;
    bool operator==(const ThisAppLook&) const = default;
};

// Section "About".
struct AboutLook {
    std::string siteTitle;
    std::optional<std::string> version;
    bool operator==(const AboutLook&) const = default;
};

struct SettingsLook {
    bool back = false;  // the header's back button and the spacer that balances it
    StartBlockLook start;
    AccountLook account;
    KeepLook keep;
    RecordingLook recording;
    ThisAppLook thisApp;
    AboutLook about;
    bool operator==(const SettingsLook&) const = default;
};

SettingsLook settingsLook(const SettingsInputs& in);

}  // namespace norvex
