#pragma once

#include "platform/pulse/AudioDevices.h"

#include <memory>

namespace norvex {

class PulseConnection;

// Devices and this process as the PulseAudio server lists them.
class PulseAudioDevices final : public AudioDevices {
public:
    explicit PulseAudioDevices(std::shared_ptr<PulseConnection> connection);

    std::optional<int> ownProcessId() override;
    std::optional<std::vector<AudioDevice>> devices() override;
    std::optional<OutputRoute> defaultOutputRoute() override;

private:
    std::shared_ptr<PulseConnection> connection_;
};

}  // namespace norvex
