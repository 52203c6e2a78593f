/*
 * Answers device and process questions from the PulseAudio server over the shared connection. Each
 * method holds the connection's lock throughout, makes sure the context is ready, then queries;
 * any failed step yields nothing instead of a partial answer.
 */
#include "platform/pulse/linux/PulseAudioDevices.h"

#include "platform/pulse/linux/PulseConnection.h"
#include "platform/pulse/linux/PulseQueries.h"

#include <unistd.h>

namespace norvex {

PulseAudioDevices::PulseAudioDevices(std::shared_ptr<PulseConnection> connection) : connection_(std::move(connection))
{
}

std::optional<int> PulseAudioDevices::ownProcessId()
{
    PulseConnection::Lock lock(*connection_);
    if (connection_->ensureReady() != 0) return std::nullopt;
    const auto clients = listClients(*connection_);
    if (!clients) return std::nullopt;
    // The server keeps the process identifier as text, so the match is on the decimal string: a
    // client whose property reads 4321 matches only when getpid() is 4321.
    const std::string ownId = std::to_string(getpid());
    for (const auto& [index, properties] : *clients) {
        const auto pid = properties.find("application.process.id");
        if (pid != properties.end() && pid->second == ownId) return static_cast<int>(getpid());
    }
    return std::nullopt;
}

std::optional<std::vector<AudioDevice>> PulseAudioDevices::devices()
{
    PulseConnection::Lock lock(*connection_);
    if (connection_->ensureReady() != 0) return std::nullopt;
    const auto sinks = listSinks(*connection_);
    const auto sources = listSources(*connection_);
    // Both lists must be read; one failed list yields nothing rather than half the devices.
    if (!sinks || !sources) return std::nullopt;
    std::vector<AudioDevice> result;
    // Outputs (sinks) come before inputs (sources) in the result.
    for (const auto* list : {&*sinks, &*sources}) {
        for (const auto& device : *list) result.push_back(AudioDevice{device.description, device.name});
    }
    return result;
}

std::optional<OutputRoute> PulseAudioDevices::defaultOutputRoute()
{
    PulseConnection::Lock lock(*connection_);
    if (connection_->ensureReady() != 0) return std::nullopt;
    const auto defaults = readServerDefaults(*connection_);
    // An empty default sink name means the server names no default output, which also yields
    // nothing.
    if (!defaults || defaults->defaultSink.empty()) return std::nullopt;
    const auto sink = readSink(*connection_, defaults->defaultSink);
    if (!sink) return std::nullopt;
    return OutputRoute{sink->bus, sink->activePort, sink->activePortName};
}

}  // namespace norvex
