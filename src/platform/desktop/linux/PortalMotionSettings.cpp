#include "platform/desktop/linux/PortalMotionSettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace norvex {

namespace {
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kMotionKey = QStringLiteral("enable-animations");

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
    bus_.connect(service_, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

void PortalMotionSettings::read(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service_, kPortalPath, kPortalInterface, method);
    call << kGroup << kMotionKey;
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

void PortalMotionSettings::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3) return;
    if (arguments[0].toString() == kGroup && arguments[1].toString() == kMotionKey) take(arguments[2]);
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
