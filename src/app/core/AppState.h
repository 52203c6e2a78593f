#pragma once

#include "app/core/AppCapture.h"
#include "store/MicState.h"
#include "util/Scheduler.h"
#include "util/ShortText.h"

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace norvex {

class AppStore;
class CallTap;
class MicInput;
class OwnerSpeech;
class SessionLink;

using WallTime = std::chrono::system_clock::time_point;
using SteadyTime = std::chrono::steady_clock::time_point;

// The attached recording (attach, pause, stop).
struct RecordingFields {
    std::shared_ptr<SessionLink> link;  // written by the App alone: its voice handler follows it
    bool paused = false;
    bool micMuted = false;
    bool warned = false;
    std::optional<WallTime> started;
    std::optional<std::string> note;  // the last problem, shown as noteLine()
    std::shared_ptr<OwnerSpeech> ownerSpeech;
    std::shared_ptr<KeyScreensControl> screens;
    std::shared_ptr<VideoControl> video;
    bool videoWanted = false;
    std::optional<std::string> videoApp;
    std::shared_ptr<AppStore> session;
    // A session being deleted or deleted: its window stays until the next session's replaces it.
    std::shared_ptr<AppStore> discarded;
    std::shared_ptr<AppStore> idleStore;
    TimerHandle clock;
    TimerHandle watchdog;
    TimerHandle heldNotice;  // tells the person when the site has not taken the audio for a while
    bool linkLost = false;   // the last link ended with its connection lost

    // The note as every place shows it: on one line, though a site's text in it may have many.
    std::optional<std::string> noteLine() const { return note ? std::optional(oneLine(*note)) : std::nullopt; }
};

// The start request and the automatic recording around it.
struct StartFields {
    bool starting = false;
    bool startCancelled = false;
    bool retryingStart = false;
    bool autoStarted = false;
    bool prerolling = false;
    std::optional<std::string> claimKey;
    std::optional<std::string> skipped;
    std::optional<int> countdown;
    std::optional<DetectedCall> countdownCall;
    std::optional<int> finishCountdown;
    std::optional<SteadyTime> callSince;
    std::optional<SteadyTime> callGoneSince;
};

// Both capture sides and the microphone's health.
struct CaptureFields {
    std::shared_ptr<CallTap> tap;
    std::shared_ptr<MicInput> mic;
    std::optional<TimerHandle> restartPending;
    SteadyTime lastRestart = SteadyTime::min();
    MicState micState;
    bool micDismissed = false;
    bool micNoticed = false;
    bool micRebuilt = false;
};

// The signed-in account.
struct AccountFields {
    std::optional<std::string> account;
    std::optional<std::string> accountName;
    bool voiceEnabled = false;
    bool keepAudio = false;
    bool keepVideo = false;
    TimerHandle accountPoll;
};

// The call watch and the meeting bot's prompts.
struct CallFields {
    std::set<std::string> micUsers;
    TimerHandle callWatch;
    std::optional<int> botAsk;
    std::optional<DetectedCall> botAskCall;
    std::optional<std::string> botJoined;
    std::set<std::string> botsAsked;
    std::string botAskLabel = "Meeting";
    bool askedScreen = false;
};

// Everything the app keeps. Main thread only.
struct AppState {
    RecordingFields recording;
    StartFields start;
    CaptureFields capture;
    AccountFields account;
    CallFields calls;
};

}  // namespace norvex
