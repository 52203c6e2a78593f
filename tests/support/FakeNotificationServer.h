#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <mutex>
#include <set>
#include <vector>

namespace norvex::test {

// org.freedesktop.Notifications as a desktop's notification server offers it: records every
// call, hands out ids, and sends ActionInvoked and NotificationClosed when a test asks. Its bus
// calls run on the fake desktop's thread; the test's functions may be called from any thread.
class FakeNotificationServer final : public QObject {
    Q_OBJECT
public:
    struct Posted {
        QString appName;
        uint replacesId = 0;
        QString title;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeoutMs = 0;
        uint id = 0;  // the id handed back
        std::chrono::steady_clock::time_point at;
    };

    explicit FakeNotificationServer(QDBusConnection bus);

    // Registers the service on the bus; withdraw() gives the name up again, as a server that quits.
    bool publish();
    bool withdraw();

    // What GetCapabilities answers; "actions" and "body-markup" may be left out.
    void setCapabilities(const QStringList& capabilities);

    std::vector<Posted> posted() const;
    std::vector<uint> closed() const;  // ids asked to close
    std::set<uint> showing() const;    // ids posted and not closed
    int capabilityQuestions() const;
    void clear();

    // As the server: the user chose `action` on notification `id`, or dismissed it.
    void invokeAction(uint id, const QString& action);
    void dismiss(uint id);

    // Bus side (fake desktop thread).
    QStringList capabilities();
    uint notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& title,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeoutMs);
    void closeNotification(uint id);

private:
    void sendClosed(uint id, uint reason);

    QDBusConnection bus_;
    mutable std::mutex mutex_;
    QStringList capabilities_{"actions", "body", "body-markup"};
    std::vector<Posted> posted_;
    std::vector<uint> closed_;
    std::set<uint> showing_;
    uint nextId_ = 1;
    int capabilityQuestions_ = 0;
};

// The bus face of the server.
class FakeNotificationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeNotificationAdaptor(FakeNotificationServer* server) : QDBusAbstractAdaptor(server), server_(server) {}

public Q_SLOTS:
    QStringList GetCapabilities() { return server_->capabilities(); }
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout)
    {
        return server_->notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout);
    }
    void CloseNotification(uint id) { server_->closeNotification(id); }

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& action_key);

private:
    FakeNotificationServer* server_;
};

}  // namespace norvex::test
