/*
 * Switches AT-SPI on by an asynchronous org.freedesktop.DBus.Properties Set of IsEnabled on the
 * a11y bus launcher; the outcome is logged and passed to the caller's callback once the reply
 * arrives.
 */
#include "platform/desktop/linux/AtSpiAccessibilitySwitch.h"

#include "util/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace norvex {

AtSpiAccessibilitySwitch::AtSpiAccessibilitySwitch(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
}

void AtSpiAccessibilitySwitch::turnOn(std::function<void(bool accepted)> done)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
    // Set takes the interface, the property name and the new value wrapped as a D-Bus variant.
    message << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
            << QVariant::fromValue(QDBusVariant(true));
    // Parented to this, so the watcher and its callback go away if the switch is destroyed first.
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(
        call, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* finished) {
            // deleteLater, because the watcher is still emitting this signal.
            finished->deleteLater();
            const bool accepted = !finished->isError();
            log(accepted ? "accessibility: switched on"
                         : "accessibility: could not switch it on (" + finished->error().name().toStdString() + ")");
            if (done) done(accepted);
        });
}

}  // namespace norvex
