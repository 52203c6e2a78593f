#pragma once

#include "support/FakeAccessibilityStatus.h"
#include "support/FakeNotificationServer.h"
#include "support/FakeStatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QString>
#include <QThread>

#include <memory>
#include <string>

namespace norvex::test {

// The desktop's services on a private session bus, served from a thread of their own (so the
// program under test may call them while its main thread waits): notifications, a tray's status
// notifier watcher with its host, and the accessibility status.
class FakeDesktop {
public:
    struct Options {
        bool trayHost = true;
        bool notifications = true;
        bool accessibility = true;
    };

    FakeDesktop(const std::string& busAddress, Options options);
    ~FakeDesktop();

    // Null when the option left the service out.
    FakeNotificationServer* notifications() const { return notifications_.get(); }
    FakeStatusNotifierWatcher* tray() const { return tray_.get(); }
    FakeAccessibilityStatus* accessibility() const { return accessibility_.get(); }

    // A tray that starts or quits while the program runs.
    FakeStatusNotifierWatcher* startTrayHost();
    void stopTrayHost();

    const std::string& busAddress() const { return address_; }
    bool ready() const { return ready_; }

private:
    QDBusConnection bus() const;

    std::string address_;
    QThread thread_;
    std::unique_ptr<FakeNotificationServer> notifications_;
    std::unique_ptr<FakeStatusNotifierWatcher> tray_;
    std::unique_ptr<FakeAccessibilityStatus> accessibility_;
    bool ready_ = false;
};

// The fake desktop that the desktop test programs start before their application object, or
// null (then the test is skipped, or fails under CI).
FakeDesktop* sharedFakeDesktop();
void setSharedFakeDesktop(FakeDesktop* desktop);

// For tests: returns the shared fake desktop, or reports it missing as requireSessionBus() does.
FakeDesktop* requireFakeDesktop();

// Another program on the desktop's bus sends ActionInvoked for `id`, once broadcast and once aimed
// at this process's session bus connection; returns once both have gone through the bus.
void sendActionFromAnotherProgram(FakeDesktop& desktop, uint id, const QString& action);

}  // namespace norvex::test
