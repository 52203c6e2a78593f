#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// Another process that is recording audio right now.
struct CaptureClient {
    std::optional<int> processId;
    // The application's identifier in reverse-domain form ("us.zoom.xos"), when it can be told.
    std::optional<std::string> bundleId;
    bool operator==(const CaptureClient&) const = default;
};

// The processes other than this one whose audio input is running (not paused, not recording a
// monitor of an output), in the server's order. Any thread but the backend's own.
class CaptureClients {
public:
    virtual ~CaptureClients() = default;
    // Nothing when the server cannot be asked or its list cannot be read: not knowing who records
    // is not the same as nobody recording.
    virtual std::optional<std::vector<CaptureClient>> captureClients() = 0;
};

}  // namespace norvex
