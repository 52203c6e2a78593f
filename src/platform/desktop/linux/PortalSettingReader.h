#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

class QDBusMessage;

namespace norvex {

// One key of the XDG settings portal, read once and then followed as the desktop changes it.
// Without a portal, or for a key it does not know, nothing is ever read. Main thread.
class PortalSettingReader final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";

    PortalSettingReader(QDBusConnection bus, QString service, QString group, QString key, QObject* parent = nullptr);

Q_SIGNALS:
    // The key's value, without the portal's variant wrapping, as first read and at each change.
    void valueRead(const QVariant& value);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& method);

    QDBusConnection bus_;
    QString service_;
    QString group_;
    QString key_;
};

}  // namespace norvex
