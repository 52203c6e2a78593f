#pragma once

#include "audio/JitterBuffer.h"
#include "platform/pulse/AudioDevices.h"
#include "platform/pulse/VoiceOutput.h"
#include "util/Scheduler.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace norvex {

// The one player of the voice agent's speech: 16-bit mono chunks at RATE are queued in a jitter
// buffer that the default output pulls from, up to kMaxWaitingSeconds of them. The output is
// started lazily on the first chunk after creation or after stop(), and again after the system
// changed it.
class VoicePlayer {
public:
    // Longer than any answer the voice agent gives at once; more waiting is a site that sends
    // faster than it plays.
    static constexpr int kMaxWaitingSeconds = 60;

    // `queue` is the player's serial queue "norvex.voice".
    static std::shared_ptr<VoicePlayer> create(std::unique_ptr<VoiceOutput> engine, std::shared_ptr<Scheduler> queue);
    // Any thread but the player's queue.
    ~VoicePlayer();
    VoicePlayer(const VoicePlayer&) = delete;
    VoicePlayer& operator=(const VoicePlayer&) = delete;

    // Link receive thread. Queues 16-bit signed little-endian mono PCM; any rate but RATE is skipped,
    // and what finds the queue full is dropped, with one log line per streak of drops.
    void play(std::span<const std::uint8_t> chunk, int rateHz);
    // Main thread. Empties the queue at once and stops the output on "norvex.voice".
    void stop();

    // Any thread; the jitter buffer locks itself.
    JitterBuffer& buffer() { return buffer_; }

    // Written once right after create(); called on "norvex.voice" after each start made by a chunk.
    std::function<void()> onStarted;

    // This process as the sound server knows it, or nothing. Any thread but the backend's.
    static std::optional<int> ownProcess(AudioDevices& devices);
    // Whether a device named like the product's virtual microphone is installed.
    static bool virtualMicInstalled(AudioDevices& devices);

private:
    VoicePlayer(std::unique_ptr<VoiceOutput> engine, std::shared_ptr<Scheduler> queue);
    // "norvex.voice" only.
    void startIfNeeded();
    // Any thread: runs `work` on "norvex.voice" unless the player is gone by then.
    void onQueue(std::function<void()> work);

    // Declared first so that it goes last: the output may render from it until it is torn down.
    JitterBuffer buffer_;
    const std::unique_ptr<VoiceOutput> engine_;
    const std::shared_ptr<Scheduler> queue_;
    bool attached_ = false;  // "norvex.voice" only
    // Chunks are being dropped: the last one found the queue full. Link receive thread.
    std::atomic<bool> dropping_ = false;
    const std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace norvex
