/*
 * Runs a private set of desktop services (notifications, tray host, accessibility status) on their
 * own thread over one named connection to a given bus. The constructor decides which to serve and
 * folds every publish result into ready(); the destructor drops the connection, then has the
 * thread delete the services. One shared instance is reached through free functions, and a helper
 * sends notification action signals from a separate connection.
 */
#include "support/FakeDesktop.h"

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace norvex::test {

namespace {

// Set by setSharedFakeDesktop and read by requireFakeDesktop; null until a desktop is set.
FakeDesktop* shared = nullptr;
const QString kConnectionName = "norvex-fake-desktop";

template <typename Service>
std::unique_ptr<Service> serve(bool wanted, const QDBusConnection& bus, QThread& thread, bool& ready)
{
    // A service not asked for is left null and does not touch `ready`.
    if (!wanted) return nullptr;
    auto service = std::make_unique<Service>(bus);
    service->moveToThread(&thread);
    // publish() is evaluated first, so a service still publishes even after an earlier one failed.
    ready = service->publish() && ready;
    return service;
}

}  // namespace

FakeDesktop::FakeDesktop(const std::string& busAddress, Options options) : address_(busAddress)
{
    thread_.setObjectName("fake desktop");
    thread_.start();
    // An unreachable bus makes ready() false from the start.
    const QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(busAddress), kConnectionName);
    ready_ = bus.isConnected();
    notifications_ = serve<FakeNotificationServer>(options.notifications, bus, thread_, ready_);
    tray_ = serve<FakeStatusNotifierWatcher>(options.trayHost, bus, thread_, ready_);
    accessibility_ = serve<FakeAccessibilityStatus>(options.accessibility, bus, thread_, ready_);
}

FakeDesktop::~FakeDesktop()
{
    // Dropping the connection first keeps services from receiving bus calls while they are being
    // deleted.
    QDBusConnection::disconnectFromBus(kConnectionName);
    // Each service ends on its own thread, which deletes them as it finishes.
    if (notifications_) notifications_.release()->deleteLater();
    if (tray_) tray_.release()->deleteLater();
    if (accessibility_) accessibility_.release()->deleteLater();
    thread_.quit();
    thread_.wait();
}

QDBusConnection FakeDesktop::bus() const
{
    // Connecting under the name already in use returns the connection the constructor opened
    // rather than a new one.
    return QDBusConnection::connectToBus(QString::fromStdString(address_), kConnectionName);
}

FakeStatusNotifierWatcher* FakeDesktop::startTrayHost()
{
    if (tray_) return tray_.get();
    bool published = true;
    tray_ = serve<FakeStatusNotifierWatcher>(true, bus(), thread_, published);
    // A failed publish gives null here even though tray_ now holds the service.
    return published ? tray_.get() : nullptr;
}

void FakeDesktop::stopTrayHost()
{
    if (!tray_) return;
    // The name leaves the bus before the object is queued for deletion, and tray_ ends empty so
    // startTrayHost can serve a new one.
    tray_->withdraw();
    tray_.release()->deleteLater();
}

FakeDesktop* sharedFakeDesktop()
{
    return shared;
}
void setSharedFakeDesktop(FakeDesktop* desktop)
{
    shared = desktop;
}

FakeDesktop* requireFakeDesktop()
{
    // Null both when no desktop was set and when it failed to start; either way the missing
    // service is reported.
    if (shared && shared->ready()) return shared;
    reportMissingService("the fake desktop did not start (is dbus-daemon installed?)");
    return nullptr;
}

void sendActionFromAnotherProgram(FakeDesktop& desktop, uint id, const QString& action)
{
    // A connection of its own, so the signals come from a sender other than the notification
    // service.
    QDBusConnection intruder = QDBusConnection::connectToBus(QString::fromStdString(desktop.busAddress()), "intruder");
    QDBusMessage broadcast =
        QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
    broadcast << id << action;
    intruder.send(broadcast);
    // The second copy is addressed to the unique name of this process's session-bus connection
    // instead of broadcast.
    QDBusMessage aimed = QDBusMessage::createTargetedSignal(QDBusConnection::sessionBus().baseService(),
                                                            "/org/freedesktop/Notifications",
                                                            "org.freedesktop.Notifications", "ActionInvoked");
    aimed << id << action;
    intruder.send(aimed);
    // A blocking call sent after both signals on the same connection, so its reply arrives only
    // after the bus has taken them.
    intruder.interface()->isServiceRegistered("org.freedesktop.Notifications");  // both are through the bus now
    QDBusConnection::disconnectFromBus("intruder");
}

}  // namespace norvex::test
