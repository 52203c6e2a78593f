#pragma once

#include "platform/desktop/StatusItem.h"

#include <chrono>
#include <optional>
#include <string>

namespace norvex {

// What the status item's look depends on, as the app holds it.
struct StatusState {
    bool linked = false;  // a recording is attached
    bool paused = false;
    bool starting = false;  // a start request is under way
    std::optional<std::string> note;
    bool micTrouble = false;  // the microphone is silent or being rebuilt
    bool warned = false;      // the site said the recording stops soon
    std::optional<int> finishCountdown;
    std::optional<int> countdown;             // the cancel window of an automatic start
    std::optional<std::string> countdownApp;  // the application of that start's call
    std::optional<int> botAsk;                // the meeting bot question
    bool callAudioRuns = false;               // the call side of capture runs
    bool microphoneRuns = false;
    bool sameCall = false;  // the assistant is in this call through the meeting bot
    std::string elapsed;    // the recording time, as elapsedText() writes it
};

// The look for a state: symbol, colour, title and tooltip.
StatusLook statusLook(const StatusState& state);

// Whole seconds as "m:ss" below an hour, else "h:mm:ss".
std::string elapsedText(long long seconds);

// Whole seconds from `started` (now when unset) to `now`.
long long elapsedSeconds(std::optional<std::chrono::system_clock::time_point> started,
                         std::chrono::system_clock::time_point now);

// What a click on the status item does.
enum class StatusClick { cancelCountdown, continueHere, cancelStartRetry, showMenu, startRecording, nothing };

struct ClickState {
    bool countdown = false;  // the cancel window is open
    bool botAsk = false;     // the meeting bot question is open
    bool retryingStart = false;
    bool linked = false;
    bool starting = false;
};

// A pending decision takes any click; otherwise a menu gesture or a click while recording opens
// the menu, and a plain click while idle starts a recording.
StatusClick statusClick(const ClickState& state, bool menuGesture);

}  // namespace norvex
