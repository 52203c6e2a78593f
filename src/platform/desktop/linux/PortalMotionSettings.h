#pragma once

#include "platform/desktop/MotionSettings.h"
#include "platform/desktop/linux/PortalSettingReader.h"

#include <QDBusConnection>
#include <QString>

namespace norvex {

// The desktop's animation switch as the XDG settings portal reports it, followed as it changes.
// Until the portal answers, and without a portal, motion is on.
class PortalMotionSettings final : public MotionSettings {
    Q_OBJECT
public:
    explicit PortalMotionSettings(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QString service = QString::fromLatin1(PortalSettingReader::kPortalService),
                                  QObject* parent = nullptr);

    bool reduceMotion() const override { return reduce_; }

private:
    void take(const QVariant& value);

    bool reduce_ = false;
};

}  // namespace norvex
