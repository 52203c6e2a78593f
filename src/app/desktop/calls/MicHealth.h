#pragma once

#include "app/desktop/MicrophoneTexts.h"

#include <string>
#include <vector>

namespace norvex {

class App;
class NotificationRouter;

// The recording's answer to a microphone that sends exact zeros: one rebuild of the capture, then
// a verdict and one notice. Linux has no code signature, so a permission reset is never offered.
// Main thread.
class MicHealth {
public:
    MicHealth(App& app, NotificationRouter& notices, InstalledName installedName);

    // The mixer's silence guard: true after 30 s of exact zeros, false when sound comes.
    void setMicSilent(bool silent);
    // Names of the other processes that use the microphone.
    std::vector<std::string> micUserNames() const;
    // The repair: refused, since no reset is ever offered here.
    void fixMic();

private:
    void heard();
    void silentFor30Seconds();

    App& app_;
    NotificationRouter& notices_;
    InstalledName installedName_;
};

}  // namespace norvex
