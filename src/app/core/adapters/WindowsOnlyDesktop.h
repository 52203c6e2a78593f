#pragma once

#include "app/core/AppDesktop.h"

#include <memory>
#include <set>
#include <string>

namespace norvex {

class AppCapture;
class SessionWindows;

// The desktop until the status item, notifications, call watch and account are plugged in: the
// windows for real, screen capture when the window server allows it, and everything else logged
// once and left undone. Main thread.
class WindowsOnlyDesktop final : public AppDesktop {
public:
    WindowsOnlyDesktop(std::shared_ptr<SessionWindows> windows, std::shared_ptr<AppCapture> capture);

    void registerNotifications() override { skipped("notifications"); }
    void showStatusItem() override { skipped("status item"); }
    void askNotificationPermission(bool) override { skipped("notifications"); }
    void drawStatus() override {}
    void notify(const Notification& notification) override;
    void removeNotification(const std::string&) override {}
    void alert(const std::string& message) override;
    void activate() override {}
    void openInBrowser(const std::string&) override { skipped("browser"); }
    void watchCalls() override { skipped("call watch"); }
    void stopCountdown() override {}
    void askBot(const std::string&) override { skipped("meeting bot prompts"); }
    void askBotJoined(const std::string&) override { skipped("meeting bot prompts"); }
    void setMicSilent(bool) override { skipped("microphone health"); }
    void checkAccount() override { skipped("account"); }
    void signIn() override { skipped("account"); }
    void signOut() override { skipped("account"); }
    void openSession() override { skipped("browser"); }
    bool mayCaptureScreen() override;
    void toggleKeyScreens() override { skipped("key screens switch"); }
    void menuAction(MenuAction) override { skipped("menu actions"); }

    void openWindow() override;
    bool hideWindows() override;
    void makeSessionWindow(const std::shared_ptr<AppStore>& store) override;
    void showSessionWindow() override;

private:
    // Logs once per part that this desktop leaves out.
    void skipped(const std::string& part);

    std::shared_ptr<SessionWindows> windows_;
    std::shared_ptr<AppCapture> capture_;
    std::set<std::string> logged_;
};

}  // namespace norvex
