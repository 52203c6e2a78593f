#pragma once

#include <QProcess>

#include <memory>
#include <string>

namespace norvex::test {

// A D-Bus session bus of this test's own, optionally with the desktop's accessibility bus
// (at-spi2-core) on it, its switch on or off. Everything ends with the object, by pid.
class PrivateAccessibilityBus {
public:
    struct Options {
        bool accessibilityBus = false;
        bool accessibilityOn = true;
    };

    explicit PrivateAccessibilityBus(Options options);
    ~PrivateAccessibilityBus();

    PrivateAccessibilityBus(const PrivateAccessibilityBus&) = delete;
    PrivateAccessibilityBus& operator=(const PrivateAccessibilityBus&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The address for DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }

private:
    bool startBus(const std::string& folder);
    bool startAccessibility(const std::string& folder, bool on);

    std::unique_ptr<QProcess> bus_;
    std::unique_ptr<QProcess> accessibility_;
    std::string address_;
    std::string error_;
};

}  // namespace norvex::test
