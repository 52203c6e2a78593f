#pragma once

#include "platform/desktop/AccessibilitySwitch.h"

#include <QDBusConnection>
#include <QObject>

namespace norvex {

// Switches AT-SPI on through org.a11y.Status.IsEnabled on the session bus, asynchronously.
class AtSpiAccessibilitySwitch final : public QObject, public AccessibilitySwitch {
    Q_OBJECT
public:
    explicit AtSpiAccessibilitySwitch(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void turnOn(std::function<void(bool accepted)> done) override;

private:
    QDBusConnection bus_;
};

}  // namespace norvex
