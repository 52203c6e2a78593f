/*
 * Lists the record streams of other processes from the PulseAudio server. The source list tells
 * which sources are monitors, and the source-output list then yields each running stream that is
 * not on a monitor and not owned by this process.
 */
#include "platform/pulse/linux/PulseCaptureClients.h"

#include "platform/BundleAliases.h"
#include "platform/pulse/linux/PulseConnection.h"
#include "platform/pulse/linux/PulseQueries.h"

#include <charconv>
#include <set>

#include <unistd.h>

namespace norvex {

namespace {

// Takes the process identifier only when the whole text is a positive decimal number: "1234" gives
// 1234, while "12a", "0", "-5" or a value too large for int give nothing.
std::optional<int> processIdOf(const std::map<std::string, std::string>& properties)
{
    const auto found = properties.find("application.process.id");
    if (found == properties.end()) return std::nullopt;
    int pid = 0;
    const auto& text = found->second;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

PulseCaptureClients::PulseCaptureClients(std::shared_ptr<PulseConnection> connection)
    : connection_(std::move(connection))
{
}

std::optional<std::vector<CaptureClient>> PulseCaptureClients::captureClients()
{
    PulseConnection::Lock lock(*connection_);
    if (connection_->ensureReady() != 0) return std::nullopt;
    const auto sources = listSources(*connection_);
    const auto outputs = listSourceOutputs(*connection_);
    if (!sources || !outputs) return std::nullopt;
    std::set<std::uint32_t> monitors;
    for (const auto& source : *sources) {
        if (source.isMonitor) monitors.insert(source.index);
    }
    const int ownPid = static_cast<int>(getpid());
    std::vector<CaptureClient> clients;
    for (const auto& output : *outputs) {
        if (output.corked || monitors.count(output.device)) continue;
        const auto pid = processIdOf(output.properties);
        // A stream without a readable process identifier is kept with an empty processId, since an
        // empty optional never equals ownPid.
        if (pid == ownPid) continue;
        clients.push_back(CaptureClient{pid, bundleIdFor(output.properties)});
    }
    return clients;
}

}  // namespace norvex
