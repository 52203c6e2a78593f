/*
 * Plays float audio through a PulseAudio playback stream on the default sink, filling each block
 * the server asks for from the attached render callback. Every public method takes the connection
 * lock. start() releases any old stream, creates a new one with write, state and moved callbacks
 * bound to this object, connects it and waits until it leaves the creating state. On the Pulse
 * thread, device moves, failures of a stream that had played, and a server that is ready again are
 * passed on through the configuration-change callback. releaseStream() detaches the callbacks
 * before dropping the stream.
 */
#include "platform/pulse/linux/PulseVoiceOutput.h"

#include "platform/pulse/linux/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace norvex {

namespace {

// Short enough that speech follows the queue closely, long enough for a loaded machine.
constexpr double TARGET_LATENCY_S = 0.06;
// The smallest request the server should make. At 48000 Hz stereo, with 8-byte frames, this is 480
// frames or 3840 bytes, against a 2880-frame, 23040-byte target.
constexpr double REQUEST_S = 0.01;

}  // namespace

PulseVoiceOutput::PulseVoiceOutput(std::shared_ptr<PulseConnection> connection) : connection_(std::move(connection))
{
    // The lambda captures this, so the destructor removes the listener under the lock. A Ready
    // event only matters while a stream exists, since start() builds a fresh one anyway.
    listenerId_ = connection_->addListener([this](PulseConnection::Event event, std::uint32_t, std::uint32_t) {
        // A server that came back needs a new stream.
        if (event == PulseConnection::Event::Ready && stream_) configurationChanged();
    });
}

PulseVoiceOutput::~PulseVoiceOutput()
{
    // Callbacks run with this lock held, so taking it keeps them from running while the listener
    // and stream are torn down.
    PulseConnection::Lock lock(*connection_);
    connection_->removeListener(listenerId_);
    releaseStream();
}

void PulseVoiceOutput::attach(const AudioFormat& format, Render render)
{
    PulseConnection::Lock lock(*connection_);
    format_ = format;
    render_ = std::move(render);
}

bool PulseVoiceOutput::isRunning()
{
    PulseConnection::Lock lock(*connection_);
    return stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

std::optional<std::string> PulseVoiceOutput::start()
{
    PulseConnection::Lock lock(*connection_);
    if (const int status = connection_->ensureReady(); status != 0) {
        return "PulseAudio is not reachable (" + PulseConnection::errorText(status) + ")";
    }
    // Lets start() be called on a running output: the old stream is replaced, not added to.
    releaseStream();
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(format_.sampleRateHz),
                        static_cast<std::uint8_t>(format_.channelCount)};
    // onWritable calls render_ without checking it, so a stream is never made without one. A zero
    // rate or channel count fails the spec check.
    if (!render_ || !pa_sample_spec_valid(&spec)) return std::string("the playback format is not valid");
    stream_ = pa_stream_new(connection_->context(), "norvex voice", &spec, nullptr);
    if (!stream_)
        return "PulseAudio refused the playback stream (" + PulseConnection::errorText(connection_->lastError()) + ")";
    pa_stream_set_write_callback(
        stream_,
        [](pa_stream*, std::size_t bytes, void* self) { static_cast<PulseVoiceOutput*>(self)->onWritable(bytes); },
        this);
    pa_stream_set_state_callback(
        stream_,
        [](pa_stream* stream, void* self) {
            auto* output = static_cast<PulseVoiceOutput*>(self);
            const pa_stream_state_t state = pa_stream_get_state(stream);
            // A stream that never played is start()'s own failure: reporting it as a change would
            // have the player start again at once, and again, for as long as nothing can play.
            if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && output->played_) {
                output->configurationChanged();
            }
            // Wakes the waitUntil below so it rechecks the stream's state.
            output->connection_->signal();
        },
        this);
    pa_stream_set_moved_callback(
        stream_, [](pa_stream*, void* self) { static_cast<PulseVoiceOutput*>(self)->configurationChanged(); }, this);
    const std::size_t frameBytes = pa_frame_size(&spec);
    pa_buffer_attr attributes{};
    // -1 leaves maxlength, prebuf and fragsize to the server, while tlength and minreq are set
    // from the latency constants.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(format_.sampleRateHz * TARGET_LATENCY_S) * frameBytes;
    attributes.minreq = static_cast<std::uint32_t>(format_.sampleRateHz * REQUEST_S) * frameBytes;
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        const int status = connection_->lastError();
        releaseStream();
        return "could not play through PulseAudio (" + PulseConnection::errorText(status) + ")";
    }
    // A false result means the wait gave up before the state settled, which is reported as a
    // timeout.
    const bool settled =
        connection_->waitUntil([this]() { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; });
    if (!settled || pa_stream_get_state(stream_) != PA_STREAM_READY) {
        const int status = settled ? connection_->lastError() : -PA_ERR_TIMEOUT;
        releaseStream();
        return "could not play through PulseAudio (" + PulseConnection::errorText(status) + ")";
    }
    // Set only once the stream is ready, so later failures count as configuration changes while
    // this start's own failure does not.
    played_ = true;
    return std::nullopt;
}

void PulseVoiceOutput::stop()
{
    PulseConnection::Lock lock(*connection_);
    releaseStream();
}

void PulseVoiceOutput::setOnConfigurationChange(std::function<void()> onChange)
{
    PulseConnection::Lock lock(*connection_);
    onChange_ = std::move(onChange);
}

void PulseVoiceOutput::releaseStream()
{
    if (!stream_) return;
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_moved_callback(stream_, nullptr, nullptr);
    // Only a ready or still-connecting stream is disconnected; a failed or terminated one is just
    // unreferenced.
    if (pa_stream_get_state(stream_) == PA_STREAM_READY || pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
        pa_stream_disconnect(stream_);
    }
    pa_stream_unref(stream_);
    stream_ = nullptr;
    played_ = false;
}

void PulseVoiceOutput::onWritable(std::size_t byteCount)
{
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(format_.channelCount);
    while (byteCount >= frameBytes) {
        void* data = nullptr;
        // begin_write may hand back less than asked, so the loop repeats until fewer than one
        // frame's bytes remain.
        std::size_t size = byteCount;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data) return;
        const std::size_t frames = size / frameBytes;
        // A buffer smaller than one frame cannot be filled, so it is given back unused.
        if (frames == 0) {
            pa_stream_cancel_write(stream_);
            return;
        }
        render_(static_cast<float*>(data), static_cast<int>(frames));
        pa_stream_write(stream_, data, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        // Example: 10000 bytes asked with 8-byte frames; a 4096-byte buffer takes 512 frames,
        // leaving 5904 for the next round.
        byteCount -= frames * frameBytes;
    }
}

void PulseVoiceOutput::configurationChanged()
{
    // Does nothing until setOnConfigurationChange has supplied a handler.
    if (onChange_) onChange_();
}

}  // namespace norvex
