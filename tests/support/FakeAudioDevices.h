#pragma once

#include "platform/pulse/AudioDeviceEvents.h"
#include "platform/pulse/AudioDevices.h"
#include "platform/pulse/CaptureClients.h"

namespace norvex::test {

// Scripted answers about this process and the devices.
class FakeAudioDevices final : public AudioDevices {
public:
    std::optional<int> ownProcess;
    std::optional<std::vector<AudioDevice>> deviceList = std::vector<AudioDevice>{};
    std::optional<OutputRoute> route;

    std::optional<int> ownProcessId() override { return ownProcess; }
    std::optional<std::vector<AudioDevice>> devices() override { return deviceList; }
    std::optional<OutputRoute> defaultOutputRoute() override { return route; }
};

// A scripted list of recording processes; nothing while the server cannot be asked.
class FakeCaptureClients final : public CaptureClients {
public:
    std::vector<CaptureClient> clients;
    bool unreachable = false;
    std::optional<std::vector<CaptureClient>> captureClients() override
    {
        if (unreachable) return std::nullopt;
        return clients;
    }
};

// Device events fired by hand.
class FakeAudioDeviceEvents final : public AudioDeviceEvents {
public:
    void watch(std::function<void()> onChange) override { onChange_ = std::move(onChange); }
    void fire()
    {
        if (onChange_) onChange_();
    }

private:
    std::function<void()> onChange_;
};

}  // namespace norvex::test
