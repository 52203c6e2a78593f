#pragma once

#include "store/MicState.h"

#include <optional>
#include <string>

namespace norvex {

// The switches that the settings page flips; case i names field i of Prefs.
enum class Pref { login, autoRecord, showWindow, keyScreens, keepAudio, keepVideo };

// The app's state as a session window shows it. The app pushes it into its stores whenever it
// changes; a store writes only `account` and, through its keep switches, `keepAudio` and `keepVideo`.
struct Prefs {
    bool login = false;
    bool autoRecord = true;
    bool showWindow = true;
    bool keyScreens = true;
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
    bool micDismissed = false;  // the person dismissed the silent-microphone banner

    bool get(Pref pref) const;
    void set(Pref pref, bool on);

    bool operator==(const Prefs&) const = default;

private:
    template <typename Self>
    static auto& field(Self& self, Pref pref)
    {
        switch (pref) {
            case Pref::login:
                return self.login;
            case Pref::autoRecord:
                return self.autoRecord;
            case Pref::showWindow:
                return self.showWindow;
            case Pref::keyScreens:
                return self.keyScreens;
            case Pref::keepAudio:
                return self.keepAudio;
            case Pref::keepVideo:
                break;
        }
        return self.keepVideo;
    }
};

inline bool Prefs::get(Pref pref) const
{
    return field(*this, pref);
}

inline void Prefs::set(Pref pref, bool on)
{
    field(*this, pref) = on;
}

}  // namespace norvex
