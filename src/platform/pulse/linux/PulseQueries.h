#pragma once

// Private to the PulseAudio backend: synchronous reads of the server's state. Each is called with
// the connection's lock held, from any thread but the pulse thread, on a ready connection.

#include "platform/pulse/AudioDevices.h"
#include "platform/pulse/AudioFormat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

class PulseConnection;

struct ServerDefaults {
    std::string defaultSink;
    std::string defaultSource;
};

struct DeviceSummary {
    std::uint32_t index = 0;
    std::string name;
    std::string description;
    std::string monitorSource;  // sinks only
    std::string bus;
    double rateHz = 0;
    int channelCount = 0;
    SampleType sampleType = SampleType::Other;
    bool discrete = false;
    bool isMonitor = false;  // sources only
    PortType activePort = PortType::Unknown;
    std::string activePortName;
};

struct StreamSummary {
    std::uint32_t index = 0;
    std::uint32_t device = 0;  // the sink or source it plays to or records from
    bool corked = false;
    std::map<std::string, std::string> properties;
};

std::optional<ServerDefaults> readServerDefaults(PulseConnection& connection);
std::optional<DeviceSummary> readSink(PulseConnection& connection, const std::string& name);
std::optional<DeviceSummary> readSource(PulseConnection& connection, const std::string& name);
std::optional<std::vector<DeviceSummary>> listSinks(PulseConnection& connection);
std::optional<std::vector<DeviceSummary>> listSources(PulseConnection& connection);
std::optional<std::vector<StreamSummary>> listSourceOutputs(PulseConnection& connection);
// Client properties, by client index.
std::optional<std::map<std::uint32_t, std::map<std::string, std::string>>> listClients(PulseConnection& connection);

// Helpers shared with the asynchronous readers of the backend.
SampleType sampleTypeOf(int paSampleFormat);
std::map<std::string, std::string> propertiesOf(const void* paProplist);
PortType portTypeOf(unsigned paPortType, const std::string& portName);

}  // namespace norvex
