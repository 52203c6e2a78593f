#pragma once

#include "platform/desktop/NotificationCenter.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <deque>
#include <map>
#include <optional>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace norvex {

// Notifications through the desktop's org.freedesktop.Notifications service. Every call is
// asynchronous. A notification posted under an identifier keeps its server id and is replaced
// in place; an action counts only when it comes from the server that handed out that id, for an
// id the app still holds. Main thread.
class FreedesktopNotifications final : public QObject, public NotificationCenter {
    Q_OBJECT
public:
    explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QString appName = "norvex",
                                      QObject* parent = nullptr);
    ~FreedesktopNotifications() override;

    void start() override;
    void post(const std::string& identifier, const Notification& notification) override;
    void remove(const std::string& identifier) override;

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action, const QDBusMessage& message);
    void notificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    // What the app holds of one identifier's notification.
    struct Held {
        uint serverId = 0;
        QString server;                    // the unique bus name that handed out serverId
        bool posting = false;              // a Notify is on its way; its id is not known yet
        std::optional<Notification> next;  // posted meanwhile: sent once the id is known
        bool removeWanted = false;         // removed meanwhile: closed once the id is known
    };

    void askCapabilities();
    void serverChanged();
    void whenReady(std::function<void()> step);
    void send(const std::string& identifier, uint replacesId, const Notification& notification);
    void posted(const std::string& identifier, QDBusPendingCallWatcher* call);
    void close(uint serverId);
    void failed(const QString& what);

    QDBusConnection bus_;
    QString appName_;
    QDBusServiceWatcher* serverWatcher_ = nullptr;
    std::optional<QStringList> capabilities_;  // unknown while the question is open
    bool asking_ = false;
    bool available_ = false;
    std::deque<std::function<void()>> waiting_;  // posts and removals made before the answer
    std::map<std::string, Held> held_;
    bool failureLogged_ = false;
};

}  // namespace norvex
