#pragma once

#include "platform/desktop/AccessibilityStatus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace norvex {

// The session's accessibility switch (org.a11y.Status IsEnabled on the at-spi bus launcher), read
// with one asynchronous call at a time. No answer in time keeps the last; an error means off.
class AtspiAccessibilityStatus final : public QObject, public AccessibilityStatus {
    Q_OBJECT
public:
    explicit AtspiAccessibilityStatus(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool enabled() override;

    // The question and what its reply says, for those who ask it themselves.
    static QDBusMessage question();
    static bool saysEnabled(const QDBusMessage& reply);

    static constexpr int kAnswerLimitMs = 5000;

private:
    void take(bool enabled);

    QDBusConnection bus_;
    bool enabled_ = false;
    bool asking_ = false;
};

}  // namespace norvex
