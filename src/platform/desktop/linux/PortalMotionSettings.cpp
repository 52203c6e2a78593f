/*
 * Follows the GNOME enable-animations key through a child PortalSettingReader and turns it into
 * the reduce-motion flag, emitting only on a change.
 */
#include "platform/desktop/linux/PortalMotionSettings.h"

namespace norvex {

PortalMotionSettings::PortalMotionSettings(QDBusConnection bus, QString service, QObject* parent)
    : MotionSettings(parent)
{
    auto* reader =
        new PortalSettingReader(std::move(bus), std::move(service), QStringLiteral("org.gnome.desktop.interface"),
                                QStringLiteral("enable-animations"), this);
    connect(reader, &PortalSettingReader::valueRead, this, &PortalMotionSettings::take);
}

void PortalMotionSettings::take(const QVariant& value)
{
    if (value.userType() != QMetaType::Bool) return;
    // The key says whether animations are on, so true gives reduce_ false and false gives true.
    const bool reduce = !value.toBool();
    if (reduce == reduce_) return;
    reduce_ = reduce;
    Q_EMIT reduceMotionChanged(reduce_);
}

}  // namespace norvex
