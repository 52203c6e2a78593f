#pragma once

#include "platform/desktop/ColorSchemeSettings.h"
#include "platform/desktop/linux/PortalSettingReader.h"

#include <QDBusConnection>
#include <QString>

namespace norvex {

// The desktop's colour scheme as the XDG settings portal reports it (org.freedesktop.appearance
// color-scheme), followed as it changes. Until the portal answers, and without a portal, there is
// none.
class PortalColorScheme final : public ColorSchemeSettings {
    Q_OBJECT
public:
    explicit PortalColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QString service = QString::fromLatin1(PortalSettingReader::kPortalService),
                               QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return scheme_; }

private:
    void take(const QVariant& value);

    ColorScheme scheme_ = ColorScheme::none;
};

}  // namespace norvex
