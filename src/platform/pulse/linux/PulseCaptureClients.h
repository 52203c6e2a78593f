#pragma once

#include "platform/pulse/CaptureClients.h"

#include <memory>

namespace norvex {

class PulseConnection;

// The server's record streams that run, are not on a monitor and belong to another process.
class PulseCaptureClients final : public CaptureClients {
public:
    explicit PulseCaptureClients(std::shared_ptr<PulseConnection> connection);
    std::optional<std::vector<CaptureClient>> captureClients() override;

private:
    std::shared_ptr<PulseConnection> connection_;
};

}  // namespace norvex
