#pragma once

#include "platform/desktop/MotionSettings.h"

#include <QDBusConnection>
#include <QString>

class QDBusVariant;

namespace norvex {

// The desktop's animation switch as the XDG settings portal reports it, followed as it changes.
// Until the portal answers, and without a portal, motion is on.
class PortalMotionSettings final : public MotionSettings {
    Q_OBJECT
public:
    static constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";

    explicit PortalMotionSettings(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QString service = QString::fromLatin1(kPortalService), QObject* parent = nullptr);

    bool reduceMotion() const override { return reduce_; }

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& method);
    void take(const QVariant& value);

    QDBusConnection bus_;
    QString service_;
    bool reduce_ = false;
};

}  // namespace norvex
