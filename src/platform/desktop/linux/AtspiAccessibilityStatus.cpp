/*
 * Caches whether the session's accessibility switch is on. enabled() returns the cached value at
 * once and, when no question is pending and the bus is connected, sends one asynchronous Get; its
 * reply updates the cache through take(), which calls onChange only when the value changes. The
 * first call therefore answers false.
 */
#include "platform/desktop/linux/AtspiAccessibilityStatus.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace norvex {

AtspiAccessibilityStatus::AtspiAccessibilityStatus(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
}

QDBusMessage AtspiAccessibilityStatus::question()
{
    auto question =
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
    question << QString("org.a11y.Status") << QString("IsEnabled");
    return question;
}

bool AtspiAccessibilityStatus::saysEnabled(const QDBusMessage& reply)
{
    // An error reply or one without arguments counts as off.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    // Only a real Boolean true counts; any other type reads as off.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool AtspiAccessibilityStatus::enabled()
{
    // While a question is pending no second one is sent.
    if (asking_ || !bus_.isConnected()) return enabled_;
    asking_ = true;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(question(), kAnswerLimitMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        asking_ = false;
        // A timeout (NoReply) keeps the last value; any other error reaches take() as off, since
        // saysEnabled refuses error messages.
        if (call->isError() && call->error().type() == QDBusError::NoReply) return;
        take(saysEnabled(call->reply()));
    });
    return enabled_;
}

void AtspiAccessibilityStatus::take(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (onChange) onChange(enabled_);
}

}  // namespace norvex
