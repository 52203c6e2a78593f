#pragma once

#include "app/core/App.h"
#include "platform/desktop/WebAddress.h"

#include <functional>
#include <memory>
#include <string>

namespace norvex {

class AudioDevices;
class MainQueue;
class PulseConnection;
class SecretStore;
class SerialQueue;
class VoiceAgentWindow;

// What a desktop side is built on. It reaches the recorder through `app`, which answers from the
// moment the app exists (so not while the desktop itself is being made) and nothing once it is
// gone; the desktop holds no strong reference to it.
struct DesktopParts {
    std::function<std::shared_ptr<App>()> app;
    std::shared_ptr<Scheduler> main;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<Defaults> defaults;
    std::shared_ptr<SiteConnection> site;  // HTTP and the device key, shared with the app
    std::shared_ptr<AppCapture> capture;   // the Screen Recording and Accessibility answers
    BrowserOpener browser;                 // the app's one way to the browser
};

// Builds the desktop side: the status item and menu, notifications, alerts, countdowns and call
// watch, bot prompts, microphone health, the account, permissions, links and the windows. Called
// once, on the main thread, before the app exists.
using DesktopFactory = std::function<std::shared_ptr<AppDesktop>(const DesktopParts& parts)>;

// What the Linux recorder is built with beside its own backends. Every seam left empty is the real
// one: the session stores, screen capture on the X server, `app.desktop` or the one
// `makeDesktop` builds (one of the two must be given), the defaults file, the Secret Service, the
// autostart entry and the signals.
struct LinuxAppSeams {
    AppSeams app;
    DesktopFactory makeDesktop;  // used when app.desktop is empty
    std::shared_ptr<Defaults> defaults;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<LoginItem> loginItem;
    std::shared_ptr<TerminationNotice> termination;
};

// The recorder on Linux: the app on PulseAudio, Qt networking, the X server and the desktop's
// files, with the queues it needs. The one place that builds it, for the program, the integration
// tests and the benchmark. Made and used on the main thread, after the application object.
class LinuxApp {
public:
    explicit LinuxApp(LinuxAppSeams seams);
    ~LinuxApp();
    LinuxApp(const LinuxApp&) = delete;
    LinuxApp& operator=(const LinuxApp&) = delete;

    App& app() { return *app_; }
    const std::shared_ptr<App>& shared() const { return app_; }

private:
    std::shared_ptr<AppCapture> makeCapture(const std::shared_ptr<SiteConnection>& site);

    std::shared_ptr<MainQueue> main_;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<SerialQueue> pulseRetry_;
    std::shared_ptr<PulseConnection> pulse_;
    std::unique_ptr<AudioDevices> devices_;
    std::shared_ptr<SerialQueue> tapQueue_;
    std::shared_ptr<SerialQueue> screensQueue_;
    std::shared_ptr<SerialQueue> videoQueue_;
    std::shared_ptr<SerialQueue> uploadRetry_;
    std::shared_ptr<std::weak_ptr<App>> handle_ = std::make_shared<std::weak_ptr<App>>();
    std::unique_ptr<VoiceAgentWindow> voiceWindow_;
    std::shared_ptr<App> app_;
};

}  // namespace norvex
