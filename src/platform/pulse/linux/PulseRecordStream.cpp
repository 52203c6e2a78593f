/*
 * Wraps a float32 record stream and turns its fragments into whole interleaved frames stamped with
 * a capture time. The constructor only builds the stream and installs callbacks; connect asks the
 * server to start recording, and waitReady blocks until the state callback reports ready or
 * failure. Reads and state changes arrive on the pulse thread through static trampolines that
 * reach this object via the userdata pointer, so the destructor detaches them before releasing the
 * stream.
 */
#include "platform/pulse/linux/PulseRecordStream.h"

#include "platform/pulse/linux/PulseConnection.h"

#include <chrono>
#include <cstdint>

namespace norvex {

namespace {

CaptureTimeNs nowNs()
{
    // Monotonic clock, so capture times never jump with wall-clock changes.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PulseRecordStream::PulseRecordStream(PulseConnection& connection, const char* name, double rateHz, int channelCount,
                                     OnData onData, OnEnded onEnded)
    : connection_(connection),
      rateHz_(rateHz),
      channelCount_(channelCount),
      onData_(std::move(onData)),
      onEnded_(std::move(onEnded))
{
    pa_sample_spec spec{};
    // Native-endian float, matching the float pointers handed to onData.
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = static_cast<std::uint32_t>(rateHz);
    spec.channels = static_cast<std::uint8_t>(channelCount);
    // An unusable spec leaves stream_ null, so valid() reports the refusal; the channel bound is
    // checked on the int, since the uint8 copy could have wrapped.
    if (channelCount < 1 || channelCount > static_cast<int>(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&spec)) return;
    pa_channel_map map{};
    // The server's default layout for this channel count, extended when no standard layout
    // matches.
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(connection_.context(), name, &spec, &map);
    if (!stream_) return;
    pa_stream_set_read_callback(
        stream_,
        [](pa_stream*, std::size_t bytes, void* self) { static_cast<PulseRecordStream*>(self)->onReadable(bytes); },
        this);
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { static_cast<PulseRecordStream*>(self)->onStateChanged(); }, this);
}

PulseRecordStream::~PulseRecordStream()
{
    if (!stream_) return;
    // Callbacks are cleared first so no read or state event reaches an object being destroyed.
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    // Only a stream that is connected or still connecting needs a disconnect before its last
    // reference goes.
    if (pa_stream_get_state(stream_) == PA_STREAM_READY || pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
        pa_stream_disconnect(stream_);
    }
    pa_stream_unref(stream_);
}

int PulseRecordStream::connect(const char* device, int fragmentFrames, std::optional<std::uint32_t> sinkInput)
{
    if (!stream_) return -PA_ERR_INVALID;
    // Must come before connect_record; it limits the recorded monitor to that one playback stream.
    if (sinkInput && pa_stream_set_monitor_stream(stream_, *sinkInput) < 0) return connection_.lastError();
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // fragsize is in bytes: 480 frames of 2 channels give 480 × 2 × 4 = 3840 bytes.
    attributes.fragsize =
        static_cast<std::uint32_t>(fragmentFrames) * static_cast<std::uint32_t>(channelCount_) * sizeof(float);
    // -1 leaves these to the server.
    attributes.tlength = attributes.prebuf = attributes.minreq = static_cast<std::uint32_t>(-1);
    // ADJUST_LATENCY has the server size its latency from fragsize; DONT_MOVE keeps the stream on
    // this device instead of following a move.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream_, device, &attributes, flags) < 0) return connection_.lastError();
    return 0;
}

int PulseRecordStream::waitReady()
{
    if (!stream_) return -PA_ERR_INVALID;
    if (!connection_.waitUntil([this]() { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; })) {
        return -PA_ERR_TIMEOUT;
    }
    // No longer creating: ready gives 0, failed or terminated give the context's error.
    return pa_stream_get_state(stream_) == PA_STREAM_READY ? 0 : connection_.lastError();
}

void PulseRecordStream::onStateChanged()
{
    const pa_stream_state_t state = pa_stream_get_state(stream_);
    if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && !ended_) {
        ended_ = true;
        // ended_ makes onEnded fire at most once; the signal below wakes any thread in waitReady.
        if (onEnded_) onEnded_();
    }
    connection_.signal();
}

void PulseRecordStream::deliver(const float* data, std::size_t frameCount)
{
    // The stamp is arrival time minus the buffer's length, when its first frame was recorded: 480
    // frames at 48000 Hz give 10,000,000 ns.
    const auto durationNs = static_cast<CaptureTimeNs>(static_cast<double>(frameCount) * 1e9 / rateHz_);
    onData_(data, static_cast<int>(frameCount), nowNs() - durationNs);
}

void PulseRecordStream::onReadable(std::size_t)
{
    const std::size_t frameBytes = static_cast<std::size_t>(channelCount_) * sizeof(float);
    const void* data = nullptr;
    std::size_t byteCount = 0;
    while (pa_stream_readable_size(stream_) > 0) {
        if (pa_stream_peek(stream_, &data, &byteCount) < 0 || byteCount == 0) return;
        // Fast path: nothing pending, whole frames and float alignment, so the server's memory is
        // delivered in place.
        const bool whole = partial_.empty() && byteCount % frameBytes == 0 &&
                           reinterpret_cast<std::uintptr_t>(data) % alignof(float) == 0;
        if (data && whole) {
            deliver(static_cast<const float*>(data), byteCount / frameBytes);
        } else if (data) {
            // Gathered in our own (aligned) storage, so a frame split across fragments is rejoined.
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            partial_.insert(partial_.end(), bytes, bytes + byteCount);
            // Example with 2 channels (8-byte frames): 20 bytes appended give 2 frames delivered
            // and 4 bytes kept for the next fragment.
            const std::size_t frames = partial_.size() / frameBytes;
            if (frames > 0) {
                deliver(reinterpret_cast<const float*>(partial_.data()), frames);
                partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
            }
        }
        // A hole (no data) is dropped like data.
        pa_stream_drop(stream_);
    }
}

}  // namespace norvex
