#pragma once

#include "store/Prefs.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

class ApiResult;

// The texts of a capture side that could not start.
inline const char* const kCallAudioRefused = "the call audio (check the output device in the sound settings)";
inline const char* const kMicrophoneRefused = "the microphone (check the input device in the sound settings)";

// The most audio the pre-roll holds, in seconds.
constexpr int kPreRollMostSeconds = 300;

// The refused sides as one text: "A or B".
std::string refusedSides(const std::vector<std::string>& refused);

// The note after a capture start of a recording: what is not recorded, nothing when both run.
std::optional<std::string> captureNote(const std::vector<std::string>& refused);

// What a scheduled capture restart does when its time comes: nothing (none) unless a recording is
// attached and not paused; run (zero) when the last restart lies 5 s or more back; otherwise wait for
// the rest of those 5 s, so that a second device change close behind the first still reaches the
// recording.
std::optional<std::chrono::milliseconds> restartWait(bool linked, bool paused,
                                                     std::chrono::steady_clock::time_point lastRestart,
                                                     std::chrono::steady_clock::time_point now);

// What the watchdog sees every 2 s.
struct WatchdogView {
    bool linked = false;
    bool paused = false;
    bool restartPending = false;
    bool tapRuns = false;
    bool micRuns = false;
    double callSilenceSeconds = 0;
    double micSilenceSeconds = 0;
};
// Whether a running side has been silent for more than 4 s while it should be recording.
bool watchdogWantsRestart(const WatchdogView& view);

// The note when the site ended the session: none when it was stopped from the page.
std::optional<std::string> endNote(const std::string& reason);
// The note when the connection to the site broke and took the recording with it.
inline const char* const kConnectionLostNote = "The connection to the site was lost and the recording stopped.";

// Whether a deletion's answer means the session is gone: a success, or the site's own word that it
// does not know the session. A transport's "not found" (a host that cannot be resolved) is not one.
bool countsAsDeleted(const ApiResult& result);

// What the window shows of the app, from the app's state.
struct PrefsView {
    bool loginItem = false;
    bool autoRecord = false;
    bool showWindow = false;
    bool keyScreens = false;
    bool keepAudio = false;
    bool keepVideo = false;
    bool videoWanted = false;
    bool screenRecordingAllowed = false;
    bool accessibilityTrusted = false;
    std::string firstOrigin;
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildVersion;
    bool voiceEnabled = false;
    std::optional<std::string> account;
    std::optional<std::string> note;
    bool starting = false;
    bool linked = false;
    MicState micState;
    bool micDismissed = false;
};
Prefs prefsOf(const PrefsView& view);

}  // namespace norvex
