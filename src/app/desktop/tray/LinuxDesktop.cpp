/*
 * Builds the Linux desktop shell from a Qt status item and Qt alerts, an AT-SPI accessibility
 * switch, live session stores, and delegates that reach the call watch and the account. Those two
 * parts need the app, which exists only after the shell. LateParts therefore makes each part on
 * the first delegate call that finds an app, and keeps it afterwards. Every delegate shares one
 * LateParts through a shared pointer, so the parts live as long as any delegate does. While no app
 * exists, delegate calls do nothing.
 */
#include "app/desktop/tray/LinuxDesktop.h"

#include "app/desktop/account/AccountSignIn.h"
#include "app/desktop/calls/CallScanner.h"
#include "app/desktop/calls/CallsDesktop.h"
#include "app/desktop/tray/LiveDesktopSessions.h"
#include "app/linux/adapters/DesktopWindowServices.h"
#include "app/linux/adapters/SessionStoreAdapter.h"
#include "platform/desktop/linux/AtSpiAccessibilitySwitch.h"
#include "platform/desktop/linux/DesktopEntryNames.h"
#include "platform/desktop/linux/FreedesktopNotifications.h"
#include "platform/desktop/linux/PortalColorScheme.h"
#include "platform/desktop/linux/QtAlerts.h"
#include "platform/desktop/linux/QtStatusItem.h"
#include "platform/desktop/linux/XdgOpenLauncher.h"
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "platform/pulse/linux/PulseConnection.h"
#include "util/SerialQueue.h"

namespace norvex {

namespace {

// The call watch and the account, made on first use: they need the app, which is made after the
// desktop.
class LateParts {
public:
    explicit LateParts(const DesktopParts& parts) : parts_(parts) {}

    CallsDesktop* calls()
    {
        // Made once; every later call reuses it.
        if (calls_) return calls_.get();
        const std::shared_ptr<App> app = parts_.app();
        // No app yet: nothing is made, and the next call tries again.
        if (!app) return nullptr;
        // The scan runs on a connection of its own, so a busy capture connection never delays it.
        const auto pulse = PulseConnection::create(std::make_shared<SerialQueue>("norvex.callwatch-retry"));
        // The scanner reads capture clients through its own connection and runs on the callwatch
        // queue, with parts_.main handed in beside it.
        auto scanner =
            std::make_shared<QueuedCallScanner>(std::make_shared<PulseCaptureClients>(pulse),
                                                std::make_shared<SerialQueue>("norvex.callwatch"), parts_.main);
        // The calls part posts through the freedesktop notification service and carries the
        // installed application name.
        calls_ =
            std::make_unique<CallsDesktop>(*app, CallsDesktop::Parts{std::make_shared<FreedesktopNotifications>(),
                                                                     std::move(scanner), installedApplicationName});
        return calls_.get();
    }

    AccountSignIn* account()
    {
        if (account_) return account_.get();
        const std::shared_ptr<App> app = parts_.app();
        if (!app) return nullptr;
        // The account part is made from the app and an XdgOpenLauncher, kept as the shared pointer
        // that create returns.
        account_ = AccountSignIn::create(app, std::make_shared<XdgOpenLauncher>());
        return account_.get();
    }

private:
    DesktopParts parts_;
    std::unique_ptr<CallsDesktop> calls_;
    std::shared_ptr<AccountSignIn> account_;
};

// `work` on the calls part, once it can be made.
template <typename... Args>
std::function<void(Args...)> onCalls(const std::shared_ptr<LateParts>& late, void (CallsDesktop::*work)(Args...))
{
    // The lambda keeps late alive and looks the part up on each call. A call made before the app
    // exists is dropped, not queued.
    return [late, work](Args... args) {
        if (CallsDesktop* calls = late->calls()) (calls->*work)(args...);
    };
}

// Same pattern as onCalls, for the argument-free account calls.
std::function<void()> onAccount(const std::shared_ptr<LateParts>& late, void (AccountSignIn::*work)())
{
    return [late, work] {
        if (AccountSignIn* account = late->account()) (account->*work)();
    };
}

}  // namespace

std::shared_ptr<DesktopShell> makeLinuxDesktop(const DesktopParts& parts)
{
    const auto late = std::make_shared<LateParts>(parts);
    DesktopShellParts shell;
    shell.app = parts.app;
    shell.statusItem = std::make_shared<QtStatusItem>(std::make_shared<PortalColorScheme>());
    shell.alerts = std::make_shared<QtAlerts>();
    shell.accessibility = std::make_shared<AtSpiAccessibilitySwitch>();
    // Session stores are reached through SessionStoreAdapter::storeOf, with window services built
    // from the main queue, clock, site HTTP, defaults and browser.
    shell.sessions = std::make_shared<LiveDesktopSessions>(
        SessionStoreAdapter::storeOf,
        desktopWindowServices(parts.main, parts.clock, parts.site->http, parts.defaults, parts.browser));
    shell.browser = parts.browser;
    ShellDelegates& d = shell.delegates;
    d.registerNotifications = onCalls(late, &CallsDesktop::registerNotifications);
    d.askNotificationPermission = onCalls(late, &CallsDesktop::askNotificationPermission);
    d.notify = onCalls<const Notification&>(late, &CallsDesktop::notify);
    d.removeNotification = onCalls<const std::string&>(late, &CallsDesktop::removeNotification);
    d.watchCalls = onCalls(late, &CallsDesktop::watchCalls);
    d.stopCountdown = onCalls(late, &CallsDesktop::stopCountdown);
    d.cancelCountdown = onCalls(late, &CallsDesktop::cancelCountdown);
    d.cancelStartRetry = onCalls(late, &CallsDesktop::cancelStartRetry);
    d.keepRecording = onCalls(late, &CallsDesktop::keepRecording);
    d.continueHere = onCalls(late, &CallsDesktop::continueHere);
    // The shell's linkAttaching delegate runs the calls part's linkAttached.
    d.linkAttaching = onCalls(late, &CallsDesktop::linkAttached);
    d.fixMic = onCalls(late, &CallsDesktop::fixMic);
    d.askBot = onCalls<const std::string&>(late, &CallsDesktop::askBot);
    d.askBotJoined = onCalls<const std::string&>(late, &CallsDesktop::askBotJoined);
    d.setMicSilent = onCalls(late, &CallsDesktop::setMicSilent);
    d.checkAccount = onAccount(late, &AccountSignIn::checkAccount);
    d.signIn = onAccount(late, &AccountSignIn::signIn);
    d.signOut = onAccount(late, &AccountSignIn::signOut);
    // The shell gets the same app getter, so it too sees the app only once it exists.
    return std::make_shared<DesktopShell>(std::move(shell));
}

}  // namespace norvex
