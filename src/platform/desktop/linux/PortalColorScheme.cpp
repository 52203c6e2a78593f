/*
 * Follows the portal's color-scheme key through a PortalSettingReader owned as a child. Each value
 * read becomes a ColorScheme, and a signal goes out only when the scheme changes.
 */
#include "platform/desktop/linux/PortalColorScheme.h"

namespace norvex {

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QString service, QObject* parent)
    : ColorSchemeSettings(parent)
{
    auto* reader =
        new PortalSettingReader(std::move(bus), std::move(service), QStringLiteral("org.freedesktop.appearance"),
                                QStringLiteral("color-scheme"), this);
    connect(reader, &PortalSettingReader::valueRead, this, &PortalColorScheme::take);
}

void PortalColorScheme::take(const QVariant& value)
{
    // 1 asks for dark, 2 for light, 0 (or anything else) for no preference.
    const int typeId = value.userType();
    // Any other type, such as a string, leaves the held scheme as it is.
    if (typeId != QMetaType::UInt && typeId != QMetaType::Int) return;
    ColorScheme scheme = ColorScheme::none;
    if (value.toUInt() == 1) scheme = ColorScheme::dark;
    if (value.toUInt() == 2) scheme = ColorScheme::light;
    // A SettingChanged that repeats the value already held, such as 1 after a first read of 1,
    // emits nothing.
    if (scheme == scheme_) return;
    scheme_ = scheme;
    Q_EMIT colorSchemeChanged(scheme_);
}

}  // namespace norvex
