#include "audio/VoicePlayer.h"

#include "util/Log.h"
#include "util/NumberFormat.h"
#include "util/ProcessConstants.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace norvex {

namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::shared_ptr<VoicePlayer> VoicePlayer::create(std::unique_ptr<VoiceOutput> engine, std::shared_ptr<Scheduler> queue)
{
    std::shared_ptr<VoicePlayer> player(new VoicePlayer(std::move(engine), std::move(queue)));
    VoicePlayer* self = player.get();
    player->engine_->setOnConfigurationChange([self]() {
        self->onQueue([self]() {
            // A failed restart is left to the next chunk.
            if (self->attached_ && !self->engine_->isRunning()) (void)self->engine_->start();
        });
    });
    return player;
}

VoicePlayer::VoicePlayer(std::unique_ptr<VoiceOutput> engine, std::shared_ptr<Scheduler> queue)
    : buffer_(static_cast<std::int64_t>(RATE * 0.12), static_cast<std::int64_t>(RATE * kMaxWaitingSeconds)),
      engine_(std::move(engine)),
      queue_(std::move(queue))
{
}

VoicePlayer::~VoicePlayer()
{
    // Work still queued finds the player gone; work under way is waited for.
    engine_->setOnConfigurationChange(nullptr);
    *alive_ = false;
    if (!queue_->isCurrent()) queue_->sync([]() {});
}

void VoicePlayer::onQueue(std::function<void()> work)
{
    queue_->post([alive = alive_, work = std::move(work)]() {
        if (*alive) work();
    });
}

void VoicePlayer::play(std::span<const std::uint8_t> chunk, int rateHz)
{
    if (rateHz != static_cast<int>(RATE)) {
        log("voice: skipped audio at " + formatInt(rateHz) + " Hz (" + formatInt(static_cast<long long>(RATE)) +
            " expected)");
        return;
    }
    std::vector<float> samples(chunk.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(chunk[2 * i]) |
                                                     static_cast<std::uint16_t>(chunk[2 * i + 1]) << 8);
        samples[i] = static_cast<float>(value) / 32768.0f;
    }
    // A site that keeps sending too fast would otherwise write a line for every chunk.
    const bool dropped = buffer_.push(samples) > 0;
    if (dropped && !dropping_.exchange(true)) {
        log("voice: more than " + formatInt(kMaxWaitingSeconds) +
            " s of speech waits to be played; what comes beyond it is dropped until a chunk fits again");
    }
    if (!dropped) dropping_ = false;
    onQueue([this]() { startIfNeeded(); });
}

void VoicePlayer::stop()
{
    buffer_.flush();
    onQueue([this]() {
        if (attached_) engine_->stop();
    });
}

void VoicePlayer::startIfNeeded()
{
    if (!attached_) {
        // The render callback runs on the output's thread and touches only the buffer.
        JitterBuffer* buffer = &buffer_;
        engine_->attach(AudioFormat{RATE, 1, SampleType::Float32, false, false},
                        [buffer](float* out, int frameCount) { buffer->pull(frameCount, out); });
        attached_ = true;
    }
    if (engine_->isRunning()) return;
    if (const auto failure = engine_->start()) {
        log("voice: could not start playback: " + *failure);
        return;
    }
    log("voice: playing on the default output");
    if (onStarted) onStarted();
}

std::optional<int> VoicePlayer::ownProcess(AudioDevices& devices)
{
    return devices.ownProcessId();
}

bool VoicePlayer::virtualMicInstalled(AudioDevices& devices)
{
    const auto list = devices.devices();
    if (!list) return false;
    for (const AudioDevice& device : *list) {
        const std::string name = lowered(device.name);
        const std::string uid = lowered(device.uid);
        if (startsWith(name, "norvex") && !startsWith(name, "norvex tap")) return true;
        if (startsWith(uid, "norvex") && device.uid != "norvex tap") return true;
    }
    return false;
}

}  // namespace norvex
