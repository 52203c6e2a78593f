#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// One sound device (input or output) as the server lists it.
struct AudioDevice {
    std::string name;  // the description shown to people
    std::string uid;   // the server's unique name
    bool operator==(const AudioDevice&) const = default;
};

enum class PortType { Unknown, Speaker, Headphones, Headset, Other };

// How the default output is connected.
struct OutputRoute {
    std::string bus;  // "pci", "usb", "bluetooth", … ("" when the server does not say)
    PortType activePort = PortType::Unknown;
    std::string activePortName;
    bool operator==(const OutputRoute&) const = default;
};

// Questions about this process and the installed devices. Any thread but the backend's own.
class AudioDevices {
public:
    virtual ~AudioDevices() = default;

    // This process's identifier when the sound server knows a client of it, else nothing.
    virtual std::optional<int> ownProcessId() = 0;
    // Every input and output device, or nothing when the list cannot be read.
    virtual std::optional<std::vector<AudioDevice>> devices() = 0;
    // The default output's route, or nothing when it cannot be read.
    virtual std::optional<OutputRoute> defaultOutputRoute() = 0;
};

}  // namespace norvex
