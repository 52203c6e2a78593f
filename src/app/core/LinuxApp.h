#pragma once

#include "app/core/App.h"

#include <memory>
#include <string>

namespace norvex {

class AudioDevices;
class MainQueue;
class PulseConnection;
class SecretStore;
class SerialQueue;

// What the Linux recorder is built with beside its own backends: the three seams, the process's
// end, and any backend a test or the benchmark puts in place of the real one.
struct LinuxAppSeams {
    AppSeams app;
    // Nothing: the real one (the defaults file, the Secret Service, the autostart entry, signals).
    std::shared_ptr<Defaults> defaults;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<LoginItem> loginItem;
    std::shared_ptr<TerminationNotice> termination;
};

// The recorder on Linux: the app on PulseAudio, Qt networking and the desktop's files, with the
// queues it needs. Made and used on the main thread, after the application object.
class LinuxApp {
public:
    explicit LinuxApp(LinuxAppSeams seams);
    ~LinuxApp();
    LinuxApp(const LinuxApp&) = delete;
    LinuxApp& operator=(const LinuxApp&) = delete;

    App& app() { return *app_; }
    const std::shared_ptr<App>& shared() const { return app_; }

private:
    std::shared_ptr<MainQueue> main_;
    std::shared_ptr<SerialQueue> pulseRetry_;
    std::shared_ptr<PulseConnection> pulse_;
    std::unique_ptr<AudioDevices> devices_;
    std::shared_ptr<SerialQueue> tapQueue_;
    std::shared_ptr<App> app_;
};

}  // namespace norvex
