/*
 * Blocking wrappers over the server's introspection calls. Each starts one asynchronous query
 * whose callback fills a state held on the stack, then PulseConnection::wait blocks until the
 * operation finishes, so that state outlives every callback; a cancelled operation gives
 * std::nullopt. runList serves the list-shaped replies, and summarise turns sink and source info
 * into one DeviceSummary. The sample-type, property and port helpers are also used by the
 * backend's asynchronous readers.
 */
#include "platform/pulse/linux/PulseQueries.h"

#include "platform/pulse/linux/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace norvex {

namespace {

// Reply slot for single-shot queries: the callback fills result, or sets failed when the server
// gave no info.
template <typename Result>
struct Pending {
    Result result{};
    bool failed = false;
};

// Server strings may be null; they become empty, so an empty name means none was given.
std::string textOr(const char* text)
{
    return text ? text : "";
}

template <typename Info>
DeviceSummary summarise(const Info* info)
{
    DeviceSummary summary;
    summary.index = info->index;
    summary.name = textOr(info->name);
    summary.description = textOr(info->description);
    summary.rateHz = info->sample_spec.rate;
    summary.channelCount = info->sample_spec.channels;
    summary.sampleType = sampleTypeOf(info->sample_spec.format);
    // discrete is true only when the map has at least one channel and every position lies in
    // AUX0..AUX31: two channels mapped AUX0 and AUX1 give true, front-left plus AUX0 gives false,
    // and an empty map gives false.
    bool allAux = info->channel_map.channels > 0;
    for (int i = 0; i < info->channel_map.channels; ++i) {
        const int position = info->channel_map.map[i];
        allAux = allAux && position >= PA_CHANNEL_POSITION_AUX0 && position <= PA_CHANNEL_POSITION_AUX31;
    }
    summary.discrete = allAux;
    // bus stays empty when the device does not set the property.
    if (const char* bus = pa_proplist_gets(info->proplist, PA_PROP_DEVICE_BUS)) summary.bus = bus;
    // A device without ports has no active port; activePort then stays Unknown and its name empty.
    if (info->active_port) {
        summary.activePortName = textOr(info->active_port->name);
        summary.activePort = portTypeOf(info->active_port->type, summary.activePortName);
    }
    return summary;
}

DeviceSummary summariseSink(const pa_sink_info* info)
{
    DeviceSummary summary = summarise(info);
    // The source that carries this sink's output; system capture records from it.
    summary.monitorSource = textOr(info->monitor_source_name);
    return summary;
}

DeviceSummary summariseSource(const pa_source_info* info)
{
    DeviceSummary summary = summarise(info);
    // A monitor source names the sink it mirrors; real inputs carry PA_INVALID_INDEX there.
    summary.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
    return summary;
}

// Runs a list query; `add` turns one entry into the result's next element.
template <typename Element, typename Info, typename Start, typename Convert>
std::optional<std::vector<Element>> runList(PulseConnection& connection, Start start, Convert convert)
{
    struct State {
        std::vector<Element> elements;
        Convert convert;
    } state{{}, convert};
    // Captureless, so it converts to the C callback type; each entry before the end is converted
    // and appended, and the final eol call adds nothing.
    auto callback = [](pa_context*, const Info* info, int eol, void* data) {
        auto* pending = static_cast<State*>(data);
        if (eol == 0 && info) pending->elements.push_back(pending->convert(info));
    };
    // start receives the context, callback and state and returns the operation; wait blocks until
    // the list ends and returns false when the operation was cancelled.
    if (!connection.wait(start(connection.context(), callback, &state))) return std::nullopt;
    return std::move(state.elements);
}

}  // namespace

SampleType sampleTypeOf(int paSampleFormat)
{
    // Both byte orders map to the same type, so callers learn the kind but not the endianness; any
    // other format, such as 24-bit or 8-bit, is Other.
    switch (paSampleFormat) {
        case PA_SAMPLE_FLOAT32LE:
        case PA_SAMPLE_FLOAT32BE:
            return SampleType::Float32;
        case PA_SAMPLE_S16LE:
        case PA_SAMPLE_S16BE:
            return SampleType::Int16;
        case PA_SAMPLE_S32LE:
        case PA_SAMPLE_S32BE:
            return SampleType::Int32;
        default:
            return SampleType::Other;
    }
}

std::map<std::string, std::string> propertiesOf(const void* paProplist)
{
    std::map<std::string, std::string> properties;
    const auto* list = static_cast<const pa_proplist*>(paProplist);
    if (!list) return properties;
    void* state = nullptr;
    // The iterator yields keys; entries whose value pa_proplist_gets cannot give as text are left
    // out, and a null list gives an empty map.
    while (const char* key = pa_proplist_iterate(const_cast<pa_proplist*>(list), &state)) {
        if (const char* value = pa_proplist_gets(list, key)) properties.emplace(key, value);
    }
    return properties;
}

PortType portTypeOf(unsigned paPortType, const std::string& portName)
{
    switch (paPortType) {
        case PA_DEVICE_PORT_TYPE_HEADPHONES:
            return PortType::Headphones;
        case PA_DEVICE_PORT_TYPE_HEADSET:
            return PortType::Headset;
        case PA_DEVICE_PORT_TYPE_SPEAKER:
            return PortType::Speaker;
        case PA_DEVICE_PORT_TYPE_UNKNOWN:
            // Older servers leave the type out; ALSA cards still name the jack.
            return portName.find("headphones") != std::string::npos ? PortType::Headphones : PortType::Unknown;
        default:
            return PortType::Other;
    }
}

std::optional<ServerDefaults> readServerDefaults(PulseConnection& connection)
{
    Pending<ServerDefaults> pending;
    auto callback = [](pa_context*, const pa_server_info* info, void* data) {
        auto* state = static_cast<Pending<ServerDefaults>*>(data);
        // A null info means the query failed, which the caller turns into std::nullopt even though
        // the operation completed.
        if (!info) {
            state->failed = true;
            return;
        }
        state->result.defaultSink = textOr(info->default_sink_name);
        state->result.defaultSource = textOr(info->default_source_name);
    };
    // A cancelled operation and a failed reply both give std::nullopt; empty default names still
    // count as success.
    if (!connection.wait(pa_context_get_server_info(connection.context(), callback, &pending)) || pending.failed) {
        return std::nullopt;
    }
    return pending.result;
}

std::optional<DeviceSummary> readSink(PulseConnection& connection, const std::string& name)
{
    // A by-name query answers with at most one entry, so the first element is the device and an
    // empty list means no such sink.
    auto found = runList<DeviceSummary, pa_sink_info>(
        connection,
        [&name](pa_context* context, pa_sink_info_cb_t callback, void* data) {
            return pa_context_get_sink_info_by_name(context, name.c_str(), callback, data);
        },
        summariseSink);
    if (!found || found->empty()) return std::nullopt;
    return found->front();
}

std::optional<DeviceSummary> readSource(PulseConnection& connection, const std::string& name)
{
    auto found = runList<DeviceSummary, pa_source_info>(
        connection,
        [&name](pa_context* context, pa_source_info_cb_t callback, void* data) {
            return pa_context_get_source_info_by_name(context, name.c_str(), callback, data);
        },
        summariseSource);
    if (!found || found->empty()) return std::nullopt;
    return found->front();
}

std::optional<std::vector<DeviceSummary>> listSinks(PulseConnection& connection)
{
    return runList<DeviceSummary, pa_sink_info>(connection, pa_context_get_sink_info_list, summariseSink);
}

std::optional<std::vector<DeviceSummary>> listSources(PulseConnection& connection)
{
    return runList<DeviceSummary, pa_source_info>(connection, pa_context_get_source_info_list, summariseSource);
}

std::optional<std::vector<StreamSummary>> listSourceOutputs(PulseConnection& connection)
{
    return runList<StreamSummary, pa_source_output_info>(connection, pa_context_get_source_output_info_list,
                                                         [](const pa_source_output_info* info) {
                                                             StreamSummary summary;
                                                             summary.index = info->index;
                                                             summary.device = info->source;
                                                             summary.corked = info->corked != 0;
                                                             summary.properties = propertiesOf(info->proplist);
                                                             return summary;
                                                         });
}

std::optional<std::map<std::uint32_t, std::map<std::string, std::string>>> listClients(PulseConnection& connection)
{
    using Entry = std::pair<std::uint32_t, std::map<std::string, std::string>>;
    auto entries =
        runList<Entry, pa_client_info>(connection, pa_context_get_client_info_list, [](const pa_client_info* info) {
            return Entry{info->index, propertiesOf(info->proplist)};
        });
    if (!entries) return std::nullopt;
    // Should two entries share an index, the map keeps the first.
    return std::map<std::uint32_t, std::map<std::string, std::string>>(entries->begin(), entries->end());
}

}  // namespace norvex
