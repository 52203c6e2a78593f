/*
 * Collects frames into a PreRoll and speaking edges into a list from begin() until attach() names
 * a sink. It then drains the held audio to that sink one chunk at a time: the first chunk is sent
 * inside attach(), and each later one is scheduled on the queue after the spacing, once the
 * previous chunk is delivered. A generation counter, bumped by begin(), discard(), attach() and
 * handOverRest(), makes steps and completions from an older hand-over do nothing. While draining_
 * is set, new frames join the ring behind the held audio, so frames only go live once the ring is
 * empty.
 */
#include "audio/PreRollBuffer.h"

#include "util/Log.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace norvex {

namespace {

// The most the site accepts as announced pre-roll, whatever the cap.
constexpr std::int64_t kMaxAnnouncedSeconds = 300;

double secondsOf(std::int64_t bytes)
{
    return static_cast<double>(bytes) / static_cast<double>(PreRoll::bytesPerSecond());
}

}  // namespace

std::shared_ptr<PreRollBuffer> PreRollBuffer::create(std::shared_ptr<Scheduler> queue,
                                                     std::shared_ptr<const Clock> clock)
{
    // Built with new because the constructor is private. The buffer must live in a shared_ptr,
    // since step() and chunkDone() call shared_from_this().
    return std::shared_ptr<PreRollBuffer>(new PreRollBuffer(std::move(queue), std::move(clock)));
}

PreRollBuffer::PreRollBuffer(std::shared_ptr<Scheduler> queue, std::shared_ptr<const Clock> clock)
    : queue_(std::move(queue)), clock_(std::move(clock))
{
}

void PreRollBuffer::begin()
{
    std::lock_guard<std::mutex> guard(lock_);
    endHoldingPeriod();
    // The full-ring warning is logged at most once per holding period.
    warnedFull_ = false;
    accepting_ = true;
}

void PreRollBuffer::endHoldingPeriod()
{
    ++generation_;
    ring_ = PreRoll{};
    heldSpeech_.clear();
    sink_.reset();
    reporter_ = nullptr;
    draining_ = false;
}

void PreRollBuffer::add(const Bytes& frame, WallTime at)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Frames that arrive before begin() or after discard() are dropped.
    if (!accepting_) return;
    if (sink_ && !draining_) {
        sink_->send(frame);
        return;
    }
    // While a sink is still draining, the frame joins the ring behind the held audio instead of
    // going live, so it cannot overtake that audio.
    const std::int64_t droppedBefore = ring_.dropped;
    ring_.append(frame, at, capSeconds_);
    if (ring_.dropped > droppedBefore && !warnedFull_) {
        warnedFull_ = true;
        log("pre-roll: full at " + formatInt(capSeconds_) + " s, the oldest audio is dropped");
    }
}

void PreRollBuffer::holdSpeech(bool speaking, WallTime at)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Edges beyond kMaxHeldEdges are dropped without notice. Once a sink is attached, nothing more
    // is held here.
    if (accepting_ && !sink_ && static_cast<std::int64_t>(heldSpeech_.size()) < kMaxHeldEdges) {
        heldSpeech_.push_back(SpeechEdge{speaking, at});
    }
}

void PreRollBuffer::routeSpeech(bool speaking, WallTime at)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!accepting_) return;
    if (reporter_) {
        reporter_(speaking, at);
    } else if (!sink_ && static_cast<std::int64_t>(heldSpeech_.size()) < kMaxHeldEdges) {
        heldSpeech_.push_back(SpeechEdge{speaking, at});
    }
}

void PreRollBuffer::discard(const std::string& reason)
{
    double heldSeconds = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The size is read before endHoldingPeriod() clears the ring; the log is written after the
        // lock is released.
        heldSeconds = secondsOf(ring_.bytes);
        endHoldingPeriod();
        // accepting_ stays false until the next begin(), so add() and both speech calls ignore
        // everything in between.
        accepting_ = false;
    }
    if (heldSeconds > 0) log("pre-roll: discarded " + formatFixed(heldSeconds, 1) + " s (" + reason + ")");
}

void PreRollBuffer::attach(std::shared_ptr<FrameSink> sink, SpeechReporter reporter)
{
    std::int64_t generation = 0;
    double heldSeconds = 0;
    std::int64_t agoMs = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The new generation stops any steps still pending from an earlier attach().
        generation = ++generation_;
        sink_ = sink;
        if (reporter && accepting_) {
            reporter_ = std::move(reporter);
            for (const SpeechEdge& edge : heldSpeech_) reporter_(edge.speaking, edge.at);
            heldSpeech_.clear();
        }
        if (!accepting_ || ring_.bytes == 0) {
            // Nothing held: a stalled or unfinished earlier hand-over must not keep the new sink waiting.
            if (accepting_) draining_ = false;
            return;
        }
        draining_ = true;
        const WallTime now = clock_->wallNow();
        const WallTime oldest = ring_.batches.front().start;
        heldSeconds = secondsOf(ring_.bytes);
        const double ageSeconds = std::chrono::duration<double>(now - oldest).count();
        // The age of the oldest held batch, clamped to 0 if the wall clock reads earlier than its
        // stamp.
        agoMs = ageSeconds < 0 ? 0 : static_cast<std::int64_t>(ageSeconds * 1000.0);
    }
    log("pre-roll: sending " + formatFixed(heldSeconds, 1) + " s of audio held from before the session, then live");
    // Seconds are rounded up and capped at 300, so 2.3 s of held audio is announced as 3.
    sink->announce(std::min(kMaxAnnouncedSeconds, static_cast<std::int64_t>(std::ceil(heldSeconds))), agoMs);
    // The first chunk goes out on this thread; later chunks are sent from chunkDone() by way of
    // the queue.
    step(sink, generation, 0, clock_->monotonicNow());
}

void PreRollBuffer::handOverRest(const std::shared_ptr<FrameSink>& sink)
{
    std::int64_t sentBytes = 0;
    // On the drain queue, so no spaced step can send a chunk between these.
    auto sendRest = [&] {
        std::vector<PreRoll::Batch> chunks;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Only a drain still running for this very sink is finished here; otherwise nothing is
            // sent.
            if (!sink || sink_ != sink || !draining_) return;
            // Bumping the generation makes any step already scheduled, or any completion still in
            // flight, stop instead of sending more.
            ++generation_;
            draining_ = false;
            while (auto chunk = ring_.pop(PreRoll::bytesPerSecond())) chunks.push_back(std::move(*chunk));
        }
        for (PreRoll::Batch& chunk : chunks) {
            sentBytes += static_cast<std::int64_t>(chunk.data.size());
            // These completions are ignored, so a chunk whose send fails here is not restored.
            sink->sendBuffered(std::move(chunk.data), [](bool) {});
        }
    };
    // On the queue itself the lambda runs directly; elsewhere sync() runs it on the queue and
    // waits. Either way sentBytes is filled before the log below reads it.
    if (queue_->isCurrent()) {
        sendRest();
    } else {
        queue_->sync(sendRest);
    }
    if (sentBytes > 0)
        log("pre-roll: sent the last " + formatFixed(secondsOf(sentBytes), 1) + " s at once, the recording stopped");
}

void PreRollBuffer::step(const std::shared_ptr<FrameSink>& sink, std::int64_t generation, std::int64_t sent,
                         Steady since)
{
    std::optional<PreRoll::Batch> chunk;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A stale generation means this hand-over was replaced or ended, so its chain of steps
        // stops here.
        if (generation_ != generation) return;
        chunk = ring_.pop(PreRoll::bytesPerSecond());
        // An empty ring ends draining, so the next add() sends its frame live.
        if (!chunk) draining_ = false;
    }
    if (!chunk) {
        logSent(sent, since);
        return;
    }
    // The completion holds only a weak pointer, so a pending send does not keep the buffer alive.
    const std::weak_ptr<PreRollBuffer> weak = shared_from_this();
    // The chunk stays with the completion so a failed send can put it back.
    auto held = std::make_shared<PreRoll::Batch>(*chunk);
    sink->sendBuffered(std::move(chunk->data), [weak, sink, generation, sent, since, held](bool delivered) {
        if (auto buffer = weak.lock()) buffer->chunkDone(delivered, sink, generation, sent, since, std::move(*held));
    });
}

void PreRollBuffer::chunkDone(bool delivered, const std::shared_ptr<FrameSink>& sink, std::int64_t generation,
                              std::int64_t sent, Steady since, PreRoll::Batch chunk)
{
    const std::int64_t sentNow = sent + static_cast<std::int64_t>(chunk.data.size());
    // On a failed send, draining_ stays set, so frames keep collecting behind the restored chunk
    // until a later attach() or handOverRest().
    if (!delivered) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Stalled: keep the chunk as the oldest held audio for a later hand-over.
            if (generation_ == generation) ring_.restore(std::move(chunk));
        }
        log("pre-roll: the socket closed while sending");
        return;
    }
    {
        std::unique_lock<std::mutex> guard(lock_);
        // Frames added while this chunk was in flight keep the ring non-empty, which keeps the
        // drain going.
        if (generation_ == generation && ring_.bytes == 0) {
            draining_ = false;
            guard.unlock();
            logSent(sentNow, since);
            return;
        }
    }
    const std::weak_ptr<PreRollBuffer> weak = shared_from_this();
    Millis spacing;
    {
        std::lock_guard<std::mutex> guard(lock_);
        spacing = spacing_;
    }
    // With spacing at 250 ms, three one-second chunks add about half a second of pauses, one after
    // each of the first two deliveries.
    queue_->after(spacing, [weak, sink, generation, sentNow, since] {
        if (auto buffer = weak.lock()) buffer->step(sink, generation, sentNow, since);
    });
}

void PreRollBuffer::logSent(std::int64_t sent, Steady since) const
{
    // Measured from the monotonic time taken in attach(), so the figure includes every spacing
    // pause.
    const double elapsed = std::chrono::duration<double>(clock_->monotonicNow() - since).count();
    log("pre-roll: sent " + formatFixed(secondsOf(sent), 1) + " s in " + formatFixed(elapsed, 1) +
        " s, live from here");
}

bool PreRollBuffer::hasSink() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return sink_ != nullptr;
}

PreRollBuffer::Held PreRollBuffer::held() const
{
    std::lock_guard<std::mutex> guard(lock_);
    Held result{ring_.bytes, std::nullopt};
    if (!ring_.batches.empty()) result.oldestStart = ring_.batches.front().start;
    return result;
}

std::vector<PreRollBuffer::SpeechEdge> PreRollBuffer::takeHeldSpeech()
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<SpeechEdge> taken;
    // Swapping leaves heldSpeech_ empty, so each edge is handed out only once.
    taken.swap(heldSpeech_);
    return taken;
}

void PreRollBuffer::setSpacing(Millis spacing)
{
    std::lock_guard<std::mutex> guard(lock_);
    spacing_ = spacing;
}

}  // namespace norvex
