#pragma once

#include "app/core/AppDesktop.h"
#include "app/desktop/tray/DesktopSessions.h"
#include "app/desktop/tray/ScreenPermissions.h"
#include "app/desktop/tray/SessionLinks.h"
#include "app/desktop/tray/TrayWindows.h"
#include "platform/desktop/WebAddress.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

class AccessibilitySwitch;
class Alerts;
class App;
class StatusItem;
struct MenuEntry;

// What the call watch, the meeting bot prompts, the notifications, the microphone's health and the
// account do for the shell; each runs on the main thread.
struct ShellDelegates {
    std::function<void()> registerNotifications;
    std::function<void(bool logAnswer)> askNotificationPermission;
    std::function<void(const Notification&)> notify;
    std::function<void(const std::string& identifier)> removeNotification;
    std::function<void()> watchCalls;
    std::function<void()> stopCountdown;
    std::function<void()> cancelCountdown;
    std::function<void()> cancelStartRetry;
    std::function<void()> keepRecording;
    std::function<void()> continueHere;
    // A link is about to be attached: an automatic start's cancel window closes.
    std::function<void()> linkAttaching;
    std::function<void(const std::string& label)> askBot;
    std::function<void(const std::string& bot)> askBotJoined;
    std::function<void(bool silent)> setMicSilent;
    std::function<void()> fixMic;
    std::function<void()> checkAccount;
    std::function<void()> signIn;
    std::function<void()> signOut;
};

struct DesktopShellParts {
    // The app once it exists; nothing while it is being made and once it is gone.
    std::function<std::shared_ptr<App>()> app;
    std::shared_ptr<StatusItem> statusItem;
    std::shared_ptr<Alerts> alerts;
    std::shared_ptr<AccessibilitySwitch> accessibility;
    std::shared_ptr<DesktopSessions> sessions;
    BrowserOpener browser;
    // Brings the app to the front; nothing where its windows come forward as they open.
    std::function<void()> activateApp;
    ShellDelegates delegates;
};

// The app's desktop face: the status item and its menu, alerts, the browser, the windows,
// permissions and session links, with the call watch, notifications and the account handed to
// their own parts. Made before the app, which it never keeps alive. Main thread.
class DesktopShell final : public AppDesktop {
public:
    explicit DesktopShell(DesktopShellParts parts);

    // A link of the app's scheme handed to this instance.
    void openLink(const std::string& link);
    // A click on the status item; `menuGesture` for a right click or a Ctrl+click.
    void clicked(bool menuGesture);
    // Builds the status menu from the app's state and pops it up at the pointer.
    void showMenu();
    // The tray is about to open the status menu that it draws itself.
    void menuOpening();
    void about();

    void registerNotifications() override;
    void showStatusItem() override;
    void askNotificationPermission(bool logAnswer) override;
    void drawStatus() override;
    void notify(const Notification& notification) override;
    void removeNotification(const std::string& identifier) override;
    void alert(const std::string& message) override;
    void activate() override;
    void openInBrowser(const std::string& address) override;
    void watchCalls() override;
    void stopCountdown() override;
    void askBot(const std::string& label) override;
    void askBotJoined(const std::string& bot) override;
    void setMicSilent(bool silent) override;
    void checkAccount() override;
    void signIn() override;
    void signOut() override;
    void openSession() override;
    bool mayCaptureScreen() override;
    void toggleKeyScreens() override;
    void menuAction(MenuAction action) override;
    void openWindow() override;
    bool hideWindows() override;
    void makeSessionWindow(const std::shared_ptr<AppStore>& store) override;
    void showSessionWindow() override;

private:
    std::vector<MenuEntry> menuEntries(App& app);
    // Hands the status menu of the moment to the item, for a tray that draws it itself.
    void offerMenu(App& app);
    void menuMayHaveChanged();
    void choose(const MenuEntry& entry);
    void askRemoveBot(App& app);
    void requestStore(App& app, StoreRequest request, const std::string& value = {});
    std::optional<StoreFacts> sessionFacts(App& app);
    std::string elapsed(App& app) const;
    static void call(const std::function<void()>& delegate);

    DesktopShellParts parts_;
    TrayWindows windows_;
    ScreenPermissions permissions_;
    SessionLinks links_;
    std::shared_ptr<App> currentApp() const { return parts_.app ? parts_.app() : nullptr; }
};

}  // namespace norvex
