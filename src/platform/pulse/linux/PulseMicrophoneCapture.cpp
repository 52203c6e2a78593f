/*
 * Records the server's default source as interleaved float32 through one PulseRecordStream kept
 * while recording. inputFormat must come first: it checks that the source is a real input rather
 * than a monitor and remembers its name, which start then records from. Every step runs under the
 * connection's lock, including destroying the stream in stop.
 */
#include "platform/pulse/linux/PulseMicrophoneCapture.h"

#include "platform/pulse/linux/PulseConnection.h"
#include "platform/pulse/linux/PulseQueries.h"
#include "platform/pulse/linux/PulseRecordStream.h"

#include <stdexcept>

namespace norvex {

PulseMicrophoneCapture::PulseMicrophoneCapture(std::shared_ptr<PulseConnection> connection)
    : connection_(std::move(connection))
{
}

PulseMicrophoneCapture::~PulseMicrophoneCapture()
{
    stop();
}

AudioFormat PulseMicrophoneCapture::inputFormat()
{
    PulseConnection::Lock lock(*connection_);
    // Connects if needed; a nonzero status is a negative server code, turned into text for the
    // exception.
    if (const int status = connection_->ensureReady(); status != 0) {
        throw std::runtime_error("PulseAudio is not reachable (" + PulseConnection::errorText(status) + ")");
    }
    const auto defaults = readServerDefaults(*connection_);
    if (!defaults || defaults->defaultSource.empty()) throw std::runtime_error("PulseAudio has no default source");
    const auto source = readSource(*connection_, defaults->defaultSource);
    if (!source) throw std::runtime_error("PulseAudio cannot read the source " + defaults->defaultSource);
    // With no input device left the server makes an output's monitor the default source: that is
    // the call's own sound, never the person speaking.
    if (source->isMonitor) {
        throw std::runtime_error("PulseAudio has no microphone (the default source " + source->name +
                                 " is an output's monitor)");
    }
    // Kept so start records from this exact source rather than whatever becomes default later; if
    // it is still empty, start uses the default source.
    sourceName_ = source->name;
    AudioFormat format;
    format.sampleRateHz = source->rateHz;
    format.channelCount = source->channelCount;
    // The server converts any sample type to float for us.
    format.sampleType = SampleType::Float32;
    format.interleaved = true;
    // True only when every channel position of the source is an auxiliary one, as summarise works
    // it out.
    format.discrete = source->discrete;
    return format;
}

std::optional<std::string> PulseMicrophoneCapture::start(const AudioFormat& format, int framesPerBuffer,
                                                         OnBuffer onBuffer)
{
    PulseConnection::Lock lock(*connection_);
    if (const int status = connection_->ensureReady(); status != 0) {
        return "PulseAudio is not reachable (" + PulseConnection::errorText(status) + ")";
    }
    const int channels = format.channelCount;
    auto stream = std::make_unique<PulseRecordStream>(
        *connection_, "norvex microphone", format.sampleRateHz, channels,
        [onBuffer = std::move(onBuffer), channels](const float* data, int frameCount, CaptureTimeNs capturedAtNs) {
            // Wraps the stream's raw interleaved floats in a view, using the channel count
            // captured when the stream was made.
            onBuffer(AudioBufferView::interleavedBlock(data, frameCount, channels), capturedAtNs);
        });
    if (!stream->valid()) return std::string("PulseAudio refused the microphone format");
    int status = stream->connect(sourceName_.empty() ? nullptr : sourceName_.c_str(), framesPerBuffer);
    // connect only asks; the stream records once waitReady returns 0, within the connection's
    // bounded wait.
    if (status == 0) status = stream->waitReady();
    if (status != 0) return "could not record from PulseAudio (" + PulseConnection::errorText(status) + ")";
    // Only a ready stream is kept; on any earlier return the local stream is destroyed while the
    // lock, declared before it, is still held.
    stream_ = std::move(stream);
    return std::nullopt;
}

void PulseMicrophoneCapture::stop()
{
    PulseConnection::Lock lock(*connection_);
    // Destroying the stream disconnects it, which must happen under the lock; a second call does
    // nothing.
    stream_.reset();
}

}  // namespace norvex
