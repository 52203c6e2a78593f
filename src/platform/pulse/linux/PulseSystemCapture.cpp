/*
 * Captures what other programs play, stream by stream, and mixes it into buffers paced by one
 * clock stream. The calls run in order createTap, findOutputDevice, readOutputDevice,
 * createCaptureDevice, attach, startCapture; they store the excluded process, the default sink's
 * rate and monitor, the format and the callback. The clock records the sink's monitor, but only
 * its timing is used; each playback stream gets its own monitor stream limited to it, filling a
 * FIFO that onClock mixes down. A connection listener and asynchronous lookups keep that set
 * current, and an alive_ token shared with them silences pending replies after stop.
 */
#include "platform/pulse/linux/PulseSystemCapture.h"

#include "platform/pulse/linux/PulseConnection.h"
#include "platform/pulse/linux/PulseQueries.h"
#include "platform/pulse/linux/PulseRecordStream.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace norvex {

namespace {

// The monitor streams of single playback streams deliver in fragments as large as the clock's, so
// all wake up together; each keeps a little under two fragments waiting so that every clock buffer
// finds its share whichever stream the server serves first. At most a second is ever held (more
// only at rates so low that a second is less than that).
constexpr double INPUT_PRIME_FRAGMENTS = 1.75;
// Example: at 48000 Hz stereo this caps each FIFO at 96000 floats.
constexpr double INPUT_MAX_S = 1.0;

}  // namespace

PulseSystemCapture::PulseSystemCapture(std::shared_ptr<PulseConnection> connection) : connection_(std::move(connection))
{
}

PulseSystemCapture::~PulseSystemCapture()
{
    stop();
}

int PulseSystemCapture::createTap(std::optional<int> excludedProcessId)
{
    PulseConnection::Lock lock(*connection_);
    // Streams whose client reports this process id are skipped by startCapture and follow.
    excludedProcessId_ = excludedProcessId;
    // No tap object is made; this only checks that the server is reachable, returning 0 or a
    // negative code.
    return connection_->ensureReady();
}

int PulseSystemCapture::findOutputDevice(std::string& deviceId)
{
    PulseConnection::Lock lock(*connection_);
    if (const int status = connection_->ensureReady(); status != 0) return status;
    const auto defaults = readServerDefaults(*connection_);
    if (!defaults) return connection_->lastError();
    // A server with no default sink has nothing to capture.
    if (defaults->defaultSink.empty()) return -PA_ERR_NOENTITY;
    deviceId = defaults->defaultSink;
    return 0;
}

int PulseSystemCapture::readTapFormat(AudioFormat& format)
{
    std::string sinkName;
    // findOutputDevice takes and releases its own lock, so the lock below is a separate hold.
    if (const int status = findOutputDevice(sinkName); status != 0) return status;
    PulseConnection::Lock lock(*connection_);
    const auto sink = readSink(*connection_, sinkName);
    if (!sink) return -PA_ERR_NOENTITY;
    // The server hands out any sink's sound as float.
    format = AudioFormat{sink->rateHz, sink->channelCount, SampleType::Float32, true, false};
    return 0;
}

int PulseSystemCapture::readOutputDevice(const std::string& deviceId, std::string& uid)
{
    PulseConnection::Lock lock(*connection_);
    if (const int status = connection_->ensureReady(); status != 0) return status;
    const auto sink = readSink(*connection_, deviceId);
    if (!sink) return -PA_ERR_NOENTITY;
    uid = sink->name;
    // Both kept for later steps: the rate is reported until a clock exists, and the monitor is
    // what the clock records.
    sinkRateHz_ = sink->rateHz;
    monitorSource_ = sink->monitorSource;
    return 0;
}

int PulseSystemCapture::createCaptureDevice(const std::string& uid)
{
    PulseConnection::Lock lock(*connection_);
    if (const int status = connection_->ensureReady(); status != 0) return status;
    // The monitor of the sink read in the step before; its uid names that sink.
    if (uid.empty() || monitorSource_.empty() || !readSource(*connection_, monitorSource_)) return -PA_ERR_NOENTITY;
    return 0;
}

double PulseSystemCapture::captureDeviceRateHz()
{
    // Our streams keep the rate they were made with; the server converts when the sink changes.
    PulseConnection::Lock lock(*connection_);
    return clock_ ? clock_->rateHz() : sinkRateHz_;
}

double PulseSystemCapture::outputDeviceRateHz()
{
    PulseConnection::Lock lock(*connection_);
    // Each failure, from no connection to no readable sink, reports 0.
    if (connection_->ensureReady() != 0) return 0;
    const auto defaults = readServerDefaults(*connection_);
    if (!defaults) return 0;
    const auto sink = readSink(*connection_, defaults->defaultSink);
    return sink ? sink->rateHz : 0;
}

void PulseSystemCapture::setOnRateChange(std::function<void()> onRateChange)
{
    PulseConnection::Lock lock(*connection_);
    onRateChange_ = std::move(onRateChange);
}

void PulseSystemCapture::setBufferFrames(int frames)
{
    PulseConnection::Lock lock(*connection_);
    // Zero or negative sizes keep the previous value; the size is the fragment of the clock and of
    // every input.
    if (frames > 0) bufferFrames_ = frames;
}

int PulseSystemCapture::attach(const AudioFormat& format, OnBuffer onBuffer)
{
    PulseConnection::Lock lock(*connection_);
    if (const int status = connection_->ensureReady(); status != 0) return status;
    // Anything but interleaved float32 is refused, since the mix adds floats sample by sample.
    if (format.sampleType != SampleType::Float32 || !format.interleaved) return -PA_ERR_NOTSUPPORTED;
    format_ = format;
    onBuffer_ = std::move(onBuffer);
    clock_ = std::make_unique<PulseRecordStream>(
        *connection_, "norvex call audio clock", format.sampleRateHz, format.channelCount,
        [this](const float*, int frameCount, CaptureTimeNs capturedAtNs) { onClock(frameCount, capturedAtNs); });
    // The clock is only built here; startCapture connects it.
    if (!clock_->valid()) {
        clock_.reset();
        return -PA_ERR_NOTSUPPORTED;
    }
    return 0;
}

int PulseSystemCapture::startCapture()
{
    PulseConnection::Lock lock(*connection_);
    // BADSTATE when attach has not made a clock.
    if (!clock_) return -PA_ERR_BADSTATE;
    int status = clock_->connect(monitorSource_.c_str(), bufferFrames_);
    if (status == 0) status = clock_->waitReady();
    if (status != 0) return status;
    std::weak_ptr<bool> alive = alive_;
    // Added before the existing streams are listed so one starting in between is still seen;
    // addInput ignores an index it already has.
    listenerId_ =
        connection_->addListener([this, alive](PulseConnection::Event event, std::uint32_t type, std::uint32_t index) {
            const auto token = alive.lock();
            // The weak token stops events once stop has cleared the flag or the token is gone.
            if (!token || !*token || event != PulseConnection::Event::Changed) return;
            // Only playback-stream events matter; the event type (new, change, remove) is passed
            // on.
            if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
                onStreamEvent(type & PA_SUBSCRIPTION_EVENT_TYPE_MASK, index);
            }
        });
    // Streams already playing; the listener above catches those that start from now on.
    struct Listing {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> inputs;  // sink input, sink
        const PulseSystemCapture* self;
    } listing{{}, this};
    // wait blocks until the listing ends, so listing on the stack stays valid for the callback.
    connection_->wait(pa_context_get_sink_input_info_list(
        connection_->context(),
        [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
            auto* state = static_cast<Listing*>(data);
            if (eol == 0 && info && !state->self->excluded(propertiesOf(info->proplist))) {
                state->inputs.emplace_back(info->index, info->sink);
            }
        },
        &listing));
    const auto sinks = listSinks(*connection_);
    for (const auto& [input, sink] : listing.inputs) {
        // Without the sink list no monitor can be found, so no existing stream is added.
        if (!sinks) break;
        const auto found = std::find_if(sinks->begin(), sinks->end(),
                                        [sink = sink](const DeviceSummary& summary) { return summary.index == sink; });
        // A stream on a sink missing from the list is skipped.
        if (found != sinks->end()) addInput(input, sink, found->monitorSource);
    }
    return 0;
}

void PulseSystemCapture::stop()
{
    PulseConnection::Lock lock(*connection_);
    *alive_ = false;
    if (listenerId_) connection_->removeListener(listenerId_);
    listenerId_ = 0;
    inputs_.clear();
    clock_.reset();
}

bool PulseSystemCapture::excluded(const std::map<std::string, std::string>& properties) const
{
    if (!excludedProcessId_) return false;
    const auto pid = properties.find("application.process.id");
    // Compared as decimal text, so pid 4321 matches "4321"; a stream without the property is never
    // excluded.
    return pid != properties.end() && pid->second == std::to_string(*excludedProcessId_);
}

void PulseSystemCapture::onStreamEvent(std::uint32_t type, std::uint32_t index)
{
    // Removal drops that input's stream; new and changed streams are followed, since a change can
    // mean a move to another sink.
    if (type == PA_SUBSCRIPTION_EVENT_REMOVE) {
        inputs_.erase(index);
    } else {
        follow(index);
    }
}

void PulseSystemCapture::follow(std::uint32_t sinkInput)
{
    // Asks for the stream's sink, then for that sink's monitor; both replies arrive later.
    struct Request {
        PulseSystemCapture* self;
        std::weak_ptr<bool> alive;
        std::uint32_t input = 0;
        std::uint32_t sink = 0;
    };
    auto* request = new Request{this, alive_, sinkInput};
    pa_operation* operation = pa_context_get_sink_input_info(
        connection_->context(), sinkInput,
        [](pa_context* context, const pa_sink_input_info* info, int eol, void* data) {
            auto* request = static_cast<Request*>(data);
            // The callback runs once per entry and once more with eol set; only the eol call frees
            // the request.
            if (eol != 0 || !info) {
                if (eol != 0) delete request;
                return;
            }
            const auto token = request->alive.lock();
            PulseSystemCapture* self = request->self;
            const auto known = token && *token ? self->inputs_.find(info->index) : self->inputs_.end();
            const bool wanted = token && *token && !self->excluded(propertiesOf(info->proplist));
            // Nothing to do for an excluded stream, a gone owner, or a known stream still on the
            // same sink; a moved stream loses its old input and is looked up again.
            if (!wanted || (known != self->inputs_.end() && known->second.sink == info->sink)) return;
            if (known != self->inputs_.end()) self->inputs_.erase(known);
            // Second request, for the sink's monitor; freed by the sink query's eol call.
            auto* next = new Request{self, request->alive, info->index, info->sink};
            pa_operation* sinkOperation = pa_context_get_sink_info_by_index(
                context, info->sink,
                [](pa_context*, const pa_sink_info* sinkInfo, int sinkEol, void* sinkData) {
                    auto* pending = static_cast<Request*>(sinkData);
                    if (sinkEol != 0) {
                        delete pending;
                        return;
                    }
                    const auto alive = pending->alive.lock();
                    if (sinkInfo && alive && *alive && sinkInfo->monitor_source_name) {
                        // addInput ignores the index if it was added meanwhile.
                        pending->self->addInput(pending->input, pending->sink, sinkInfo->monitor_source_name);
                    }
                },
                next);
            if (sinkOperation) {
                pa_operation_unref(sinkOperation);
            } else {
                // No operation means no callback, so the request is freed here.
                delete next;
            }
        },
        request);
    if (operation) {
        pa_operation_unref(operation);
    } else {
        delete request;
    }
}

void PulseSystemCapture::addInput(std::uint32_t sinkInput, std::uint32_t sink, const std::string& monitorSource)
{
    // One stream per playback stream; a repeat from both the listener and the listing is ignored.
    if (inputs_.count(sinkInput)) return;
    const int channels = format_.channelCount;
    auto stream = std::make_unique<PulseRecordStream>(
        *connection_, "norvex call audio", format_.sampleRateHz, channels,
        [this, sinkInput](const float* data, int frameCount, CaptureTimeNs) {
            auto found = inputs_.find(sinkInput);
            // The input may have been removed while its stream still delivered.
            if (found == inputs_.end()) return;
            auto& fifo = found->second.fifo;
            fifo.insert(fifo.end(), data, data + static_cast<std::ptrdiff_t>(frameCount) * format_.channelCount);
        });
    if (!stream->valid()) return;
    // A failed stream is dropped silently; a connected one becomes ready later, and its data
    // counts only once primed.
    if (stream->connect(monitorSource.c_str(), bufferFrames_, sinkInput) != 0) return;
    Input input;
    input.stream = std::move(stream);
    input.sink = sink;
    inputs_.emplace(sinkInput, std::move(input));
}

// Runs for each clock buffer on the pulse thread: mixes every primed input's FIFO into mix_ and
// hands it out with the clock's capture time.
void PulseSystemCapture::onClock(int frameCount, CaptureTimeNs capturedAtNs)
{
    const int channels = format_.channelCount;
    const std::size_t wanted = static_cast<std::size_t>(frameCount) * static_cast<std::size_t>(channels);
    // Example: 480-frame fragments in stereo at 48000 Hz give a prime of 840 frames = 1680 floats,
    // a fragment of 960 floats and a cap of max(96000, 2640) = 96000 floats.
    const auto primeFloats = static_cast<std::size_t>(bufferFrames_ * INPUT_PRIME_FRAGMENTS) * channels;
    // At a low rate a second is less than the prime: keep room for it and one fragment more.
    const auto fragmentFloats = static_cast<std::size_t>(bufferFrames_) * channels;
    const auto maxFloats =
        std::max(static_cast<std::size_t>(format_.sampleRateHz * INPUT_MAX_S) * channels, primeFloats + fragmentFloats);
    // Starts silent, so with no primed inputs the buffer is zeros.
    mix_.assign(wanted, 0.0f);
    for (auto& [index, input] : inputs_) {
        auto& fifo = input.fifo;
        // An over-full FIFO keeps only its newest prime's worth, dropping older sound to bound the
        // delay.
        if (fifo.size() > maxFloats) fifo.erase(fifo.begin(), fifo.end() - static_cast<std::ptrdiff_t>(primeFloats));
        // An input contributes only once it holds the prime, and after running dry it must reach
        // the prime again.
        if (!input.primed && fifo.size() >= primeFloats) input.primed = true;
        if (!input.primed) continue;
        // Takes up to a whole buffer; a shorter FIFO fills only the start, and the rest keeps what
        // other inputs added.
        const std::size_t taken = std::min(wanted, fifo.size());
        for (std::size_t i = 0; i < taken; ++i) mix_[i] += fifo[i];
        fifo.erase(fifo.begin(), fifo.begin() + static_cast<std::ptrdiff_t>(taken));
        // Ran dry: wait for a little to gather again rather than stutter.
        if (taken < wanted) input.primed = false;
    }
    // The view points into mix_, which the next clock buffer overwrites.
    if (onBuffer_) onBuffer_(AudioBufferView::interleavedBlock(mix_.data(), frameCount, channels), capturedAtNs);
}

}  // namespace norvex
