/*
 * Bus calls reach this server through the adaptor made in the constructor; they record posts,
 * close requests and capability questions under one mutex. Test-side calls read those records, or
 * send ActionInvoked and NotificationClosed on the same connection. Ids come from a counter that
 * starts at 1. The showing_ set holds the ids still open; dismissals and actions remove ids from
 * it, and CloseNotification sends a close signal only for an id that is still open.
 */
#include "support/FakeNotificationServer.h"

#include <QDBusMessage>

namespace norvex::test {

namespace {

const QString kNotificationsService = "org.freedesktop.Notifications";
const QString kNotificationsPath = "/org/freedesktop/Notifications";
constexpr uint kDismissedByUser = 2;
constexpr uint kClosedByCall = 3;

}  // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus) : bus_(std::move(bus))
{
    // The adaptor is parented to this server, so it is deleted with it and gets exported when
    // registerObject is given ExportAdaptors.
    new FakeNotificationAdaptor(this);
}

bool FakeNotificationServer::publish()
{
    // Registration is skipped when this object already sits at the path, so publish() after
    // withdraw() only takes the service name back.
    const bool exported = bus_.objectRegisteredAt(kNotificationsPath) == this ||
                          bus_.registerObject(kNotificationsPath, this, QDBusConnection::ExportAdaptors);
    return exported && bus_.registerService(kNotificationsService);
}

bool FakeNotificationServer::withdraw()
{
    return bus_.unregisterService(kNotificationsService);
}

void FakeNotificationServer::setCapabilities(const QStringList& capabilities)
{
    std::lock_guard<std::mutex> lock(mutex_);
    capabilities_ = capabilities;
}

std::vector<FakeNotificationServer::Posted> FakeNotificationServer::posted() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return posted_;
}

std::vector<uint> FakeNotificationServer::closed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}

std::set<uint> FakeNotificationServer::showing() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return showing_;
}

int FakeNotificationServer::capabilityQuestions() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return capabilityQuestions_;
}

void FakeNotificationServer::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.clear();
    closed_.clear();
    capabilityQuestions_ = 0;
}

void FakeNotificationServer::invokeAction(uint id, const QString& action)
{
    QDBusMessage signal = QDBusMessage::createSignal(kNotificationsPath, kNotificationsService, "ActionInvoked");
    signal << id << action;
    // ActionInvoked goes out before NotificationClosed, so a client sees the action first; the
    // close signal is sent even when the id was no longer showing.
    bus_.send(signal);
    // A server closes a notification once an action was taken on it.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        showing_.erase(id);
    }
    sendClosed(id, kDismissedByUser);
}

void FakeNotificationServer::dismiss(uint id)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        showing_.erase(id);
    }
    sendClosed(id, kDismissedByUser);
}

QStringList FakeNotificationServer::capabilities()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++capabilityQuestions_;
    return capabilities_;
}

uint FakeNotificationServer::notify(const QString& appName, uint replacesId, const QString&, const QString& title,
                                    const QString& body, const QStringList& actions, const QVariantMap& hints,
                                    int expireTimeoutMs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A replacement keeps its id only while that id is still showing; e.g. with ids 1 and 2 handed
    // out and 2 closed, replacesId 2 gets the new id 3.
    const uint id = replacesId != 0 && showing_.count(replacesId) ? replacesId : nextId_++;
    showing_.insert(id);
    posted_.push_back(
        {appName, replacesId, title, body, actions, hints, expireTimeoutMs, id, std::chrono::steady_clock::now()});
    return id;
}

void FakeNotificationServer::closeNotification(uint id)
{
    bool wasShowing = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Every close request is recorded, even for an unknown or already closed id, but only one
        // that was showing produces a signal.
        closed_.push_back(id);
        wasShowing = showing_.erase(id) > 0;
    }
    if (wasShowing) sendClosed(id, kClosedByCall);
}

void FakeNotificationServer::sendClosed(uint id, uint reason)
{
    QDBusMessage signal = QDBusMessage::createSignal(kNotificationsPath, kNotificationsService, "NotificationClosed");
    signal << id << reason;
    bus_.send(signal);
}

}  // namespace norvex::test
