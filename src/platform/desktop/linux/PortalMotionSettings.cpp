#include "platform/desktop/linux/PortalMotionSettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace norvex {

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// The portal wraps its answer in one or two variants, depending on its version.
QVariant unwrap(QVariant value)
{
    for (int depth = 0;
         depth < 3 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}
}  // namespace

PortalMotionSettings::PortalMotionSettings(QDBusConnection bus, QString service, QObject* parent)
    : MotionSettings(parent), bus_(std::move(bus)), service_(std::move(service))
{
    if (!bus_.isConnected()) return;
    bus_.connect(service_, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

void PortalMotionSettings::read(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service_, kPath, kInterface, method);
    call << kGroup << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            take(reply.arguments().first());
        } else if (method == QLatin1String("ReadOne")) {
            // Portals before version 2 only have the older call.
            read(QStringLiteral("Read"));
        }
    });
}

void PortalMotionSettings::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == kGroup && key == kKey) take(value.variant());
}

void PortalMotionSettings::take(const QVariant& answer)
{
    const QVariant value = unwrap(answer);
    if (value.userType() != QMetaType::Bool) return;
    const bool reduce = !value.toBool();
    if (reduce == reduce_) return;
    reduce_ = reduce;
    Q_EMIT reduceMotionChanged(reduce_);
}

}  // namespace norvex
