/*
 * Captures what the computer plays through a system tap, excluding this process's own playback
 * when its process is found, and resamples each device buffer before handing it to onSamples.
 * start() builds the tap and the capture device step by step, and each step throws on failure.
 * Device buffers are copied on the backend's thread and posted to the tap queue, where handle()
 * converts them. About every second's worth of frames, handle() rereads the capture device's rate
 * and rebuilds the resampler if it changed. Rate-change notices go to onFormatChange on the main
 * queue.
 */
#include "audio/CallTap.h"

#include "audio/VoicePlayer.h"
#include "util/Failure.h"
#include "util/Log.h"
#include "util/NumberFormat.h"

namespace norvex {

namespace {

// Frames per device buffer requested from the capture device.
constexpr int DEVICE_BUFFER_FRAMES = 4096;

std::string hertz(double rateHz)
{
    return formatInt(static_cast<long long>(rateHz));
}

// Buses counted as the computer's own audio hardware.
bool isBuiltIn(const std::string& bus)
{
    return bus == "pci" || bus == "platform" || bus == "isa";
}

}  // namespace

CallTap::CallTap(std::unique_ptr<SystemCapture> device, AudioDevices& devices, std::shared_ptr<Scheduler> queue,
                 Scheduler& mainQueue)
    : device_(std::move(device)), devices_(devices), queue_(std::move(queue)), mainQueue_(mainQueue)
{
}

CallTap::~CallTap()
{
    // Buffers already posted check alive_ and drop themselves, and the sync waits for one under
    // way; it is skipped when running on the tap queue itself.
    stop();
    // Buffers still queued find the tap gone; one under way is waited for.
    *alive_ = false;
    if (!queue_->isCurrent()) queue_->sync([]() {});
}

void CallTap::start(OnSamples onSamples)
{
    onSamples_ = std::move(onSamples);
    const std::optional<int> ownProcess = VoicePlayer::ownProcess(devices_);
    excludesSelf_ = ownProcess.has_value();

    check(device_->createTap(ownProcess), "create the audio tap");
    AudioFormat tapFormat;
    check(device_->readTapFormat(tapFormat), "read the tap format");
    std::string outputId;
    check(device_->findOutputDevice(outputId), "find the output device");
    std::string outputUid;
    check(device_->readOutputDevice(outputId, outputUid), "read the output device");
    check(device_->createCaptureDevice(outputUid), "create the capture device");
    // base_ keeps the tap's channel layout, and setRate() replaces only its rate.
    base_ = tapFormat;

    const double deviceRateHz = device_->captureDeviceRateHz();
    // The capture device's rate is preferred; when it reads 0 (unknown), the tap's rate is used,
    // e.g. 44100 Hz.
    if (!setRate(deviceRateHz > 0 ? deviceRateHz : tapFormat.sampleRateHz)) throw Failure("unsupported tap format");

    log("call audio: tap " + hertz(tapFormat.sampleRateHz) + " Hz × " + formatInt(tapFormat.channelCount) +
        ", capture device " + hertz(deviceRateHz) + " Hz, playing through " + outputUid + " at " +
        hertz(device_->outputDeviceRateHz()) + " Hz");

    // Weak, so a rate notice after the tap is gone does nothing.
    std::weak_ptr<CallTap> weak = weak_from_this();
    Scheduler* mainQueue = &mainQueue_;
    device_->setOnRateChange([weak, mainQueue]() {
        mainQueue->post([weak]() {
            if (auto tap = weak.lock(); tap && tap->onFormatChange) tap->onFormatChange();
        });
    });
    device_->setBufferFrames(DEVICE_BUFFER_FRAMES);

    running_ = true;
    std::shared_ptr<Scheduler> queue = queue_;
    std::shared_ptr<std::atomic<bool>> alive = alive_;
    // Runs on the backend's thread; `alive` is captured by value so the check outlives the tap.
    const int attached = device_->attach(*format_, [this, queue, alive](const AudioBufferView& buffer, CaptureTimeNs) {
        if (!buffer.interleavedData) return;
        // The view dies with this call; the copy crosses to the tap queue.
        const auto floats = static_cast<std::size_t>(buffer.frameCount) * static_cast<std::size_t>(buffer.channelCount);
        std::vector<float> copy(buffer.interleavedData, buffer.interleavedData + floats);
        queue->post([this, alive, copy = std::move(copy), frames = buffer.frameCount]() {
            if (*alive) handle(copy, frames);
        });
    });
    check(attached, "attach to the capture device");
    check(device_->startCapture(), "start capturing (is recording from PulseAudio allowed?)");
}

void CallTap::stop()
{
    running_ = false;
    device_->stop();
}

bool CallTap::setRate(double rateHz)
{
    AudioFormat format = base_;
    format.sampleRateHz = rateHz;
    auto resampler = Resampler::from(format);
    if (!resampler) return false;
    format_ = format;
    resampler_ = std::move(resampler);
    return true;
}

void CallTap::handle(const std::vector<float>& interleaved, int frameCount)
{
    // Buffers that arrive before setup finishes or after stop() are dropped and not counted.
    if (!running_ || !format_ || !resampler_) return;
    rawFrames_ += frameCount;
    onSamples_(
        resampler_->convert(AudioBufferView::interleavedBlock(interleaved.data(), frameCount, format_->channelCount)));
    sinceCheck_ += frameCount;
    // Checks the rate once a second's worth of frames has arrived: with 4096-frame buffers at
    // 48000 Hz, 11 buffers give 45056 frames and the 12th reaches 49152, so the check runs then.
    if (static_cast<double>(sinceCheck_) < format_->sampleRateHz) return;
    sinceCheck_ = 0;
    const double oldRateHz = format_->sampleRateHz;
    const double newRateHz = device_->captureDeviceRateHz();
    // If the new rate has no resampler, the old format and resampler stay.
    if (newRateHz > 0 && newRateHz != oldRateHz && setRate(newRateHz)) {
        log("call audio: the capture device is now at " + hertz(newRateHz) + " Hz (was " + hertz(oldRateHz) + ")");
    }
}

bool CallTap::outputIsHeadphones(AudioDevices& devices)
{
    const auto route = devices.defaultOutputRoute();
    // No route, or a route without a bus, counts as not headphones.
    if (!route || route->bus.empty()) return false;
    if (route->bus == "bluetooth") return true;
    if (isBuiltIn(route->bus)) {
        // A built-in output counts only on a headphone or headset port; other buses, such as USB,
        // give false.
        return route->activePort == PortType::Headphones || route->activePort == PortType::Headset;
    }
    return false;
}

}  // namespace norvex
