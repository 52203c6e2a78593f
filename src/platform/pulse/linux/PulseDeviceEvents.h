#pragma once

#include "platform/pulse/AudioDeviceEvents.h"

#include <memory>
#include <string>

namespace norvex {

class PulseConnection;

// Reports a change of the default sink or source, and the server going away or coming back.
class PulseDeviceEvents final : public AudioDeviceEvents {
public:
    explicit PulseDeviceEvents(std::shared_ptr<PulseConnection> connection);
    ~PulseDeviceEvents() override;

    void watch(std::function<void()> onChange) override;

private:
    // Pulse thread, lock held.
    void readDefaults(bool reportChange);
    void report();

    std::shared_ptr<PulseConnection> connection_;
    int listenerId_ = 0;
    std::function<void()> onChange_;  // guarded by the connection's lock
    std::string defaultSink_;
    std::string defaultSource_;
    bool known_ = false;
    bool lost_ = false;
    // Cleared on destruction, so a server reply still under way finds this object gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace norvex
