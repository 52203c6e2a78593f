#pragma once

#include "app/desktop/MicrophoneTexts.h"
#include "app/desktop/calls/BotPrompts.h"
#include "app/desktop/calls/CallWatch.h"
#include "app/desktop/calls/Countdowns.h"
#include "app/desktop/calls/MicHealth.h"
#include "app/desktop/calls/NotificationRouter.h"

#include <memory>
#include <string>
#include <vector>

namespace norvex {

class App;
class CallScanSource;
class NotificationCenter;

// What the recorder does by itself around calls, wired together: the call watch, the countdowns,
// the meeting bot's questions, the microphone's health and the notifications they speak through.
// The app's desktop hands these calls on. Main thread; made once the app exists, and gone first.
class CallsDesktop {
public:
    struct Parts {
        std::shared_ptr<NotificationCenter> notifications;
        std::shared_ptr<CallScanSource> scanner;
        // The name of an installed application by its desktop entry id.
        InstalledName installedName;
    };

    CallsDesktop(App& app, Parts parts);
    CallsDesktop(const CallsDesktop&) = delete;
    CallsDesktop& operator=(const CallsDesktop&) = delete;

    // The app's desktop calls.
    void registerNotifications() { notices_.registerNotifications(); }
    void askNotificationPermission(bool logAnswer) { notices_.askNotificationPermission(logAnswer); }
    void notify(const Notification& notification) { notices_.notify(notification); }
    void removeNotification(const std::string& identifier) { notices_.removeNotification(identifier); }
    void watchCalls() { watch_.watchCalls(); }
    void stopCountdown() { countdowns_.stopCountdown(); }
    void askBot(const std::string& label) { prompts_.askBot(label); }
    void askBotJoined(const std::string& bot) { prompts_.askBotJoined(bot); }
    void setMicSilent(bool silent) { mic_.setMicSilent(silent); }

    // The status item's, the menu's and the link's calls.
    void cancelCountdown() { countdowns_.cancelCountdown(); }
    void cancelStartRetry() { countdowns_.cancelStartRetry(); }
    void keepRecording() { countdowns_.keepRecording(); }
    void continueHere() { prompts_.continueHere(); }
    void fixMic() { mic_.fixMic(); }
    void linkAttached() { countdowns_.linkAttached(); }
    std::vector<std::string> micUserNames() const { return mic_.micUserNames(); }
    int startDelay() const { return countdowns_.startDelay(); }

private:
    void answer(NoticeAnswer answer);

    std::shared_ptr<CallScanSource> scanner_;
    NotificationRouter notices_;
    Countdowns countdowns_;
    BotPrompts prompts_;
    CallWatch watch_;
    MicHealth mic_;
};

}  // namespace norvex
