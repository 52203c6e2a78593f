#pragma once

#include <QProcess>

#include <memory>
#include <string>

namespace norvex::test {

// A D-Bus session bus of this test's own, optionally with the desktop's accessibility bus
// (at-spi2-core) on it, its switch on or off. Everything ends with the object, by pid.
class PrivateSessionBus {
public:
    struct Options {
        bool accessibilityBus = false;
        bool accessibilityOn = true;
    };

    explicit PrivateSessionBus(Options options);
    ~PrivateSessionBus();

    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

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
