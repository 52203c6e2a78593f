/*
 * Mixes call and microphone audio into 16-bit PCM frames on a single queue. Samples pushed from
 * other threads are posted onto that queue and appended to pending lists. Every tick of a timer
 * started by `start`, BATCH frames of FRAME samples are mixed: each gates the microphone against
 * the call, feeds OwnerVoice, and writes little-endian PCM into one reused byte buffer given to
 * `onFrame`. Owner edges found in a tick are dated back from the tick's wall time, the tick's
 * microphone peak feeds MicSilenceGuard, and peak levels are logged about once a minute.
 * `silence`, `resetOwner` and `stopAndWait` block the caller until the queue has run them.
 */
#include "audio/Mixer.h"

#include "audio/AudioLevel.h"
#include "audio/FrameDuration.h"
#include "util/Log.h"
#include "util/NumberFormat.h"
#include "util/ProcessConstants.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace norvex {

namespace {

// 0001-01-01T00:00:00Z: "never" for the push times, far enough back for any watchdog.
constexpr double kDistantPastSeconds = -62135596800.0;

// Values below -1 become -32767 and values at or above 1 become 32767; the rest are scaled and
// truncated toward zero, so 0.5 gives 16383.
std::int16_t toPcm16(float value)
{
    const float floored = value < -1.0f ? -1.0f : value;
    return value >= 1.0f ? std::int16_t{32767} : static_cast<std::int16_t>(static_cast<int>(floored * 32767.0f));
}

}  // namespace

std::shared_ptr<Mixer> Mixer::create(std::shared_ptr<Scheduler> queue, std::shared_ptr<const Clock> clock)
{
    // The constructor is private, so the shared_ptr is built from `new`; the mixer must be owned
    // by a shared_ptr for `weak_from_this` in `onQueue` and `start` to work.
    return std::shared_ptr<Mixer>(new Mixer(std::move(queue), std::move(clock)));
}

// `frame_` holds one tick: BATCH frames of FRAME samples at 2 bytes each; the push times start in
// the distant past, so `silence` reports a huge gap before the first push or `start`.
Mixer::Mixer(std::shared_ptr<Scheduler> queue, std::shared_ptr<const Clock> clock)
    : queue_(std::move(queue)),
      clock_(std::move(clock)),
      lastCall_(kDistantPastSeconds),
      lastMic_(kDistantPastSeconds),
      frame_(static_cast<size_t>(FRAME) * BATCH * 2),
      sum_(static_cast<size_t>(FRAME)),
      pcm_(static_cast<size_t>(FRAME))
{
}

Mixer::~Mixer()
{
    // Cancelled here so the timer stops firing once the last reference goes.
    timer_.cancel();
}

template <typename Work>
void Mixer::onQueue(Work work)
{
    // Weak, so work still queued never keeps a released mixer (and its queue) alive.
    queue_->post([weak = weak_from_this(), work = std::move(work)]() mutable {
        if (auto self = weak.lock()) work(*self);
    });
}

void Mixer::setCallbacks(Callbacks callbacks)
{
    onQueue([callbacks = std::move(callbacks)](Mixer& self) mutable { self.callbacks_ = std::move(callbacks); });
}

void Mixer::pushCall(std::vector<float> samples)
{
    onQueue([samples = std::move(samples)](Mixer& self) mutable { self.push(self.call_, self.lastCall_, samples); });
}

void Mixer::pushMic(std::vector<float> samples)
{
    onQueue([samples = std::move(samples)](Mixer& self) mutable { self.push(self.mic_, self.lastMic_, samples); });
}

// Appends one batch of samples to a side and stamps the wall time of the push.
void Mixer::push(std::vector<float>& side, double& lastPush, std::vector<float>& samples)
{
    lastPush = wallSeconds();
    const size_t oldSize = side.size();
    side.resize(oldSize + samples.size());
    // A NaN or infinity would poison the gate's coupling and has no 16-bit value. Written as a
    // comparison, NaN included, so the loop stays branch-free.
    for (size_t i = 0; i < samples.size(); ++i) {
        // `fabs` of NaN compares false and of infinity exceeds the largest float, so both are
        // stored as 0.
        side[oldSize + i] = std::fabs(samples[i]) <= std::numeric_limits<float>::max() ? samples[i] : 0.0f;
    }
    const auto rate = static_cast<size_t>(RATE);
    // More than two seconds pending is cut to the newest second: with RATE 48000, 96001 samples
    // leave 48000.
    if (side.size() > 2 * rate) side.erase(side.begin(), side.end() - static_cast<std::ptrdiff_t>(rate));
}

void Mixer::start()
{
    // Clears both sides, the push times, the silence guard and the owner's turn before the new
    // clock, so nothing from an earlier capture leaks in.
    onQueue([](Mixer& self) {
        self.call_.clear();
        self.mic_.clear();
        self.lastCall_ = self.lastMic_ = self.wallSeconds();
        self.micGuard_ = MicSilenceGuard{};
        self.voice_.clearTurn();
        // The old timer is cancelled first so only one clock ticks after a repeated `start`.
        self.timer_.cancel();
        const std::weak_ptr<Mixer> weak = self.weak_from_this();
        self.timer_ =
            self.queue_->every(Millis(BATCH * kFrameMillis), Millis(BATCH * kFrameMillis + 120), Millis(20), [weak] {
                // The timer holds only a weak pointer, so it never keeps a released mixer alive.
                if (auto mixer = weak.lock()) mixer->tick();
            });
    });
}

void Mixer::stop()
{
    onQueue([](Mixer& self) { self.stopClock(); });
}

void Mixer::stopAndWait()
{
    // A sync from the mixer's own queue would wait on itself.
    assert(!queue_->isCurrent() && "waiting for the mixer queue from itself");
    queue_->sync([this] { stopClock(); });
}

void Mixer::stopClock()
{
    timer_.cancel();
    timer_ = TimerHandle();
    const auto edge = voice_.close();
    if (edge && callbacks_.onOwnerSpeech) {
        // The closing edge is dated `totals.frames − frame − 1` frames before the current wall
        // time.
        callbacks_.onOwnerSpeech(edge->speaking, edgeTime(clock_->wallNow(), voice_.totals.frames - edge->frame - 1));
    }
}

void Mixer::setMicMuted(bool muted)
{
    onQueue([muted](Mixer& self) { self.micMuted_ = muted; });
}

Mixer::Silence Mixer::silence()
{
    assert(!queue_->isCurrent() && "waiting for the mixer queue from itself");
    Silence result;
    queue_->sync([this, &result] {
        const double now = wallSeconds();
        result = Silence{now - lastCall_, now - lastMic_};
    });
    return result;
}

void Mixer::resetOwner()
{
    assert(!queue_->isCurrent() && "waiting for the mixer queue from itself");
    // Replaced with a fresh value, which clears the turn state and the totals together.
    queue_->sync([this] { voice_ = OwnerVoice{}; });
}

void Mixer::afterStop(std::function<void(const std::string& summary)> done)
{
    onQueue([done = std::move(done)](Mixer& self) { done(self.voice_.totals.summary()); });
}

void Mixer::tick()
{
    // Zeroes the reused frame bytes and edge list before this tick's frames are mixed.
    std::fill(frame_.begin(), frame_.end(), 0);
    edges_.clear();
    float framePeakMic = 0.0f;
    bool micDelivered = false;
    for (int b = 0; b < BATCH; ++b) mixFrame(b, framePeakMic, micDelivered);

    if (callbacks_.onFrame) callbacks_.onFrame(frame_);

    const WallTime now = clock_->wallNow();
    if (callbacks_.onOwnerSpeech) {
        for (const auto& edge : edges_) {
            // A start is dated from its own frame index and a stop from the next one: with 100
            // frames counted, a start at frame 97 lies 3 frames (240 ms) back and a stop at 97
            // lies 2 frames (160 ms) back.
            const std::int64_t k = edge.speaking ? edge.frame : edge.frame + 1;
            callbacks_.onOwnerSpeech(edge.speaking, edgeTime(now, voice_.totals.frames - k));
        }
    }

    // The guard only sees ticks where the microphone delivered samples, so a muted or starved
    // microphone is never reported as silent.
    if (micDelivered) {
        const auto report = micGuard_.feed(framePeakMic, BATCH * kFrameSeconds);
        if (report && callbacks_.onMicSilent) callbacks_.onMicSilent(*report);
    }

    // Integer division of 60000 ms by the tick length: with BATCH 1 that is 750 ticks of 80 ms,
    // about one minute.
    if (++ticks_ >= 60000 / (BATCH * kFrameMillis)) logLevels();
}

void Mixer::mixFrame(int batchIndex, float& framePeakMic, bool& micDelivered)
{
    const auto frameLength = static_cast<size_t>(FRAME);
    const size_t callCount = std::min(call_.size(), frameLength);
    // When muted the microphone span is empty, so it adds nothing to the mix or the levels, while
    // its samples are still consumed below.
    const size_t micCount = micMuted_ ? 0 : std::min(mic_.size(), frameLength);
    const std::span<const float> call(call_.data(), callCount);
    const std::span<const float> mic(mic_.data(), micCount);

    // Polled each frame; without a provider the agent counts as silent.
    const float agent = callbacks_.agentLevel ? callbacks_.agentLevel() : 0.0f;
    gate_.apply(call, mic, agent, gated_);

    // While the agent is above `kAudibleLevel`, the owner is judged on the gated microphone, so
    // the agent's sound in the room does not count as the owner speaking.
    const float micLevel = agent > kAudibleLevel ? rmsLevel(gated_) : rmsLevel(mic);
    if (auto edge = voice_.feed(micLevel, rmsLevel(call), gate_.coupling())) edges_.push_back(*edge);

    // The call peak is a running maximum seeded with the previous value; the microphone peak is
    // taken alone so it can also feed this tick's peak.
    peakCall_ = peakLevel(call, peakCall_);
    const float micPeak = peakLevel(mic, 0.0f);
    peakMic_ = std::max(peakMic_, micPeak);
    framePeakMic = std::max(framePeakMic, micPeak);
    if (micCount > 0) micDelivered = true;

    // Missing samples of either side count as 0; separate passes keep each loop vectorisable.
    std::copy(call.begin(), call.end(), sum_.begin());
    // A call shorter than FRAME leaves the rest of `sum_` zero rather than last frame's values.
    std::fill(sum_.begin() + static_cast<std::ptrdiff_t>(callCount), sum_.end(), 0.0f);
    // Only as many samples as the gate produced are added; the rest of the frame carries just the
    // call.
    for (size_t i = 0; i < gated_.size(); ++i) sum_[i] += gated_[i];
    for (size_t i = 0; i < frameLength; ++i) pcm_[i] = toPcm16(sum_[i]);
    std::uint8_t* out = frame_.data() + static_cast<size_t>(batchIndex) * frameLength * 2;
    // The output is always little-endian: native little-endian copies the bytes directly,
    // otherwise each sample is written low byte first.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, pcm_.data(), frameLength * 2);
    } else {
        for (size_t i = 0; i < frameLength; ++i) {
            const auto pcm = static_cast<std::uint16_t>(pcm_[i]);
            out[2 * i] = static_cast<std::uint8_t>(pcm & 0xff);
            out[2 * i + 1] = static_cast<std::uint8_t>(pcm >> 8);
        }
    }

    // Taken samples leave the pending lists, muted microphone samples included.
    call_.erase(call_.begin(), call_.begin() + static_cast<std::ptrdiff_t>(callCount));
    // The microphone is trimmed by what it held, not by `micCount`, so muted audio is dropped and
    // never played once unmuted.
    mic_.erase(mic_.begin(), mic_.begin() + static_cast<std::ptrdiff_t>(std::min(mic_.size(), frameLength)));
}

void Mixer::logLevels()
{
    std::string line = "levels in the last minute (peak, 0 to 1): the call " + formatFixed(peakCall_, 3) +
                       ", the microphone " + formatFixed(peakMic_, 3);
    // The quiet run is mentioned only once it reaches a full second.
    if (micGuard_.quiet >= 1.0) line += " (exact zeros for the last " + formatFixed(micGuard_.quiet, 0) + " s)";
    log(line);
    peakCall_ = 0.0f;
    peakMic_ = 0.0f;
    ticks_ = 0;
}

double Mixer::wallSeconds() const
{
    return clock_->wallSeconds();
}

Mixer::WallTime Mixer::edgeTime(WallTime newestFrameEnd, std::int64_t framesBefore) const
{
    // Counts back whole frames of 80 ms: 3 frames put the edge 0.24 s before `newestFrameEnd`.
    const std::chrono::duration<double> back(static_cast<double>(framesBefore) * kFrameSeconds);
    return newestFrameEnd - std::chrono::duration_cast<WallTime::duration>(back);
}

}  // namespace norvex
