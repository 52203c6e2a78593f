#pragma once

#include "audio/EchoGate.h"
#include "audio/FrameSink.h"
#include "audio/MicSilenceGuard.h"
#include "audio/OwnerVoice.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norvex {

// The recorder's 80 ms clock: mixes the call and the echo-gated microphone into frames of 16-bit
// PCM, and reports the owner's speaking edges and a silent microphone. All state lives on `queue`.
class Mixer : public std::enable_shared_from_this<Mixer> {
public:
    using WallTime = std::chrono::system_clock::time_point;

    // Each runs on the mixer's queue; set once at launch.
    struct Callbacks {
        std::function<void(const Bytes& frame)> onFrame;
        std::function<void(bool speaking, WallTime at)> onOwnerSpeech;
        std::function<void(bool silent)> onMicSilent;
        std::function<float()> agentLevel;
    };

    // Seconds since each side last delivered samples.
    struct Silence {
        double call = 0;
        double mic = 0;
    };

    // `queue` is "norvex.mix"; `clock` gives the wall time that dates pushes and edges.
    static std::shared_ptr<Mixer> create(std::shared_ptr<Scheduler> queue, std::shared_ptr<const Clock> clock);

    // Any thread (main, at launch); queued.
    void setCallbacks(Callbacks callbacks);

    // Call-audio queue; queued. Mono samples at RATE.
    void pushCall(std::vector<float> samples);
    // Microphone tap thread; queued. Mono samples at RATE.
    void pushMic(std::vector<float> samples);

    // Main thread; queued. Clears the per-capture state and starts the frame clock.
    void start();
    // Main thread; queued. Stops the clock and closes an open owner turn.
    void stop();
    // Main thread, never the mixer's queue: stop(), then waits until it has run, so the last frame
    // and the closing owner edge have been handed on when it returns.
    void stopAndWait();
    // Main thread; queued.
    void setMicMuted(bool muted);

    // Main thread, never the mixer's queue; waits for the queue.
    Silence silence();
    // Main thread, never the mixer's queue; waits for the queue. Clears the owner-voice totals too.
    void resetOwner();
    // Main thread; queued. `done` runs on the mixer's queue with the owner-voice summary.
    void afterStop(std::function<void(const std::string& summary)> done);

    // Whichever thread drops the last reference; stops the frame clock.
    ~Mixer();

    // The echo gate: the main thread writes `enabled`; everything else is the mixer queue's.
    EchoGate& gate() { return gate_; }

private:
    Mixer(std::shared_ptr<Scheduler> queue, std::shared_ptr<const Clock> clock);
    // Any thread. Runs `work(mixer)` on the queue while the mixer exists.
    template <typename Work>
    void onQueue(Work work);
    void push(std::vector<float>& side, double& lastPush, std::vector<float>& samples);
    // Mixer queue: stops the frame clock and reports the end of an open owner turn.
    void stopClock();
    void tick();
    // One frame of the tick: appends its owner edge to `edges_`.
    void mixFrame(int batchIndex, float& framePeakMic, bool& micDelivered);
    void logLevels();
    double wallSeconds() const;
    WallTime edgeTime(WallTime newestFrameEnd, std::int64_t framesBefore) const;

    const std::shared_ptr<Scheduler> queue_;
    const std::shared_ptr<const Clock> clock_;
    std::vector<float> call_;
    std::vector<float> mic_;
    TimerHandle timer_;
    EchoGate gate_;
    Callbacks callbacks_;
    MicSilenceGuard micGuard_;
    OwnerVoice voice_;
    double lastCall_;  // wall seconds since the epoch
    double lastMic_;
    bool micMuted_ = false;
    float peakCall_ = 0.0f;
    float peakMic_ = 0.0f;
    std::int64_t ticks_ = 0;

    // Reused every tick so the clock does not allocate.
    Bytes frame_;
    std::vector<float> gated_;
    std::vector<float> sum_;
    std::vector<std::int16_t> pcm_;
    std::vector<OwnerVoice::Edge> edges_;
};

}  // namespace norvex
