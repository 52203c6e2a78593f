#pragma once

#include "platform/desktop/NotificationCenter.h"
#include "store/MenuAction.h"

#include <memory>
#include <string>

namespace norvex {

class AppStore;

// The app's desktop face and the parts of the app built on it: the status item, notifications,
// alerts, the countdowns and call watch, the meeting bot prompts, the microphone's health, the
// account, permissions and the windows. Main thread.
class AppDesktop {
public:
    virtual ~AppDesktop() = default;

    // Start-up, once each.
    virtual void registerNotifications() = 0;
    virtual void showStatusItem() = 0;
    // Asks for permission to post notifications; with `logAnswer` the answer is logged.
    virtual void askNotificationPermission(bool logAnswer) = 0;

    // Draws the status item from the app's state.
    virtual void drawStatus() = 0;
    // A notification of its own, never touched again.
    virtual void notify(const Notification& notification) = 0;
    virtual void removeNotification(const std::string& identifier) = 0;
    // Brings the app to the front and shows the message without waiting for it to be read.
    virtual void alert(const std::string& message) = 0;
    virtual void activate() = 0;
    virtual void openInBrowser(const std::string& address) = 0;

    virtual void watchCalls() = 0;
    virtual void stopCountdown() = 0;
    virtual void askBot(const std::string& label) = 0;
    virtual void askBotJoined(const std::string& bot) = 0;
    virtual void setMicSilent(bool silent) = 0;
    virtual void checkAccount() = 0;
    virtual void signIn() = 0;
    virtual void signOut() = 0;
    virtual void openSession() = 0;
    virtual bool mayCaptureScreen() = 0;
    virtual void toggleKeyScreens() = 0;
    // The window's actions that belong to the desktop: openSite, about, latest, screenSettings,
    // accessibilitySettings and fixMic.
    virtual void menuAction(MenuAction action) = 0;

    // The windows: the idle window, or the session's when one is attached.
    virtual void openWindow() = 0;
    // Hides the previous session window and the idle window; whether one of them was showing.
    virtual bool hideWindows() = 0;
    virtual void makeSessionWindow(const std::shared_ptr<AppStore>& store) = 0;
    virtual void showSessionWindow() = 0;
};

}  // namespace norvex
