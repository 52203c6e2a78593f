#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace norvex::test {

// A dbus-daemon of this test process's own, without service activation, so that the fake desktop's
// well-known names meet no other test's and no real desktop service is started on demand.
class PrivateSessionBus {
public:
    // Starts the daemon with its socket in `folder` and points DBUS_SESSION_BUS_ADDRESS at it.
    // Call before anything in the process connects to a session bus. Null when it cannot start.
    static std::unique_ptr<PrivateSessionBus> start(const std::string& folder);
    ~PrivateSessionBus();

    const std::string& address() const { return address_; }

private:
    PrivateSessionBus(pid_t pid, std::string address) : pid_(pid), address_(std::move(address)) {}

    pid_t pid_;
    std::string address_;
};

}  // namespace norvex::test
