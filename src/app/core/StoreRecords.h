#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The records the app and the session store share, as far as the app needs them.

// The microphone's state as the window shows it.
struct MicState {
    enum class Kind { off, working, retrying, silent };
    Kind kind = Kind::off;
    std::vector<std::string> users;  // silent: the other applications using the microphone
    bool canReset = false;           // silent
    bool operator==(const MicState&) const = default;

    static MicState off() { return {}; }
    static MicState silent(std::vector<std::string> users, bool canReset)
    {
        return {Kind::silent, std::move(users), canReset};
    }
};

// The app's state as the window shows it.
struct Prefs {
    bool login = false;
    bool autoRecord = false;
    bool showWindow = false;
    bool keyScreens = false;
    bool keepAudio = false;
    bool keepVideo = false;
    bool needsScreenPermission = false;
    bool needsAccessibility = false;
    std::string site;
    std::string version;
    bool voiceAgents = false;
    std::optional<std::string> account;
    std::optional<std::string> note;
    bool starting = false;
    MicState mic;
    bool micDismissed = false;
    bool operator==(const Prefs&) const = default;
};

// The switches the settings page can flip, in the order of the first fields of Prefs.
enum class Pref { login, autoRecord, showWindow, keyScreens, keepAudio, keepVideo };

// The app actions the window asks for.
enum class MenuAction { openSite, about, latest, screenSettings, accessibilitySettings, fixMic, dismissMic, voiceAgent };

// The recording state the views show.
enum class Rec { recording, paused, ended };

// The session being recorded.
struct SessionInfo {
    std::string page;  // the session page
    std::string site;  // its origin, one of ORIGINS
    std::string token;
    std::optional<std::string> claim;
    bool owned = false;
    std::chrono::system_clock::time_point started;
    bool operator==(const SessionInfo&) const = default;
};

}  // namespace norvex
