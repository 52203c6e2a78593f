/*
 * Reads one portal key and then follows it. The constructor first subscribes to SettingChanged and
 * then starts an asynchronous ReadOne, which falls back to Read if it fails. The first read and
 * each later change both reach valueRead with the D-Bus variant wrapping removed, and changes to
 * other keys are filtered out by group and key.
 */
#include "platform/desktop/linux/PortalSettingReader.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace norvex {

namespace {
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal wraps its answer in one or two variants, depending on its version.
QVariant unwrap(QVariant value)
{
    // Peels at most three QDBusVariant layers, so a reply of variant(variant(1)) comes out as 1,
    // and a bare value passes through untouched.
    for (int depth = 0;
         depth < 3 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}
}  // namespace

PortalSettingReader::PortalSettingReader(QDBusConnection bus, QString service, QString group, QString key,
                                         QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      service_(std::move(service)),
      group_(std::move(group)),
      key_(std::move(key))
{
    // On a disconnected bus there is no subscription and no call, so valueRead never fires.
    if (!bus_.isConnected()) return;
    // Subscribing before the first read lets a change that lands while the read is pending still
    // arrive.
    bus_.connect(service_, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

void PortalSettingReader::read(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service_, kPortalPath, kPortalInterface, method);
    call << group_ << key_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // The method is captured so the handler knows which call failed; a failed Read ends the chain
    // without another try.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method] {
        // deleteLater, because the watcher is still inside its finished signal.
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            Q_EMIT valueRead(unwrap(reply.arguments().first()));
        } else if (method == QLatin1String("ReadOne")) {
            // Portals before version 2 only have the older call.
            read(QStringLiteral("Read"));
        }
    });
}

void PortalSettingReader::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // SettingChanged carries group, key and value; a message of any other shape is dropped.
    if (arguments.size() != 3) return;
    if (arguments[0].toString() == group_ && arguments[1].toString() == key_) Q_EMIT valueRead(unwrap(arguments[2]));
}

}  // namespace norvex
