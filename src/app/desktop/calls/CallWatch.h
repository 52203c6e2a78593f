#pragma once

#include "app/core/AppCapture.h"
#include "app/core/AppState.h"
#include "app/desktop/calls/CallScanner.h"

#include <optional>

namespace norvex {

class App;
class BotPrompts;
class Countdowns;

// The call watch: every 2 s, the processes that take audio input, the call among them, and what
// follows from it: an automatic start, the end of an automatic recording. Main thread; the scan
// itself runs elsewhere, and a tick whose previous scan has not answered is skipped, as is one
// whose scan could not ask the sound server.
class CallWatch {
public:
    CallWatch(App& app, CallScanSource& scanner, Countdowns& countdowns, BotPrompts& prompts);

    // The tick.
    void watchCalls();
    // The call of the last answered scan.
    std::optional<DetectedCall> lastCall() const { return lastCall_; }

private:
    void take(const CallScanAnswer& answer, SteadyTime askedAt);
    void logMicrophoneUsers(const CallScan& scan);
    void watchAutomaticRecording(bool callSeen, SteadyTime now);
    void watchWhileIdle(const std::optional<DetectedCall>& call, SteadyTime now);

    App& app_;
    CallScanSource& scanner_;
    Countdowns& countdowns_;
    BotPrompts& prompts_;
    std::optional<DetectedCall> lastCall_;
    bool skipLogged_ = false;
    bool unknownLogged_ = false;
};

}  // namespace norvex
