#pragma once

#include <QProcess>

#include <memory>
#include <string>

namespace norvex::test {

// The desktop's accessibility bus (at-spi2-core's launcher) on a given session bus, its switch on
// or off. It and the bus it runs end with the object, by pid.
class AccessibilityBus {
public:
    AccessibilityBus(const std::string& sessionBusAddress, bool on);
    ~AccessibilityBus();

    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<QProcess> launcher_;
    std::string error_;
};

}  // namespace norvex::test
