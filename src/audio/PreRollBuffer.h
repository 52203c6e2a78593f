#pragma once

#include "audio/FrameSink.h"
#include "audio/PreRoll.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// Holds every mixer frame and the owner's speaking edges until a session is ready, then announces
// the held audio, sends it in order in chunks of up to a second and only then lets frames go live.
class PreRollBuffer : public std::enable_shared_from_this<PreRollBuffer> {
public:
    using WallTime = std::chrono::system_clock::time_point;

    struct SpeechEdge {
        bool speaking = false;
        WallTime at;
        bool operator==(const SpeechEdge&) const = default;
    };

    // What the app reads when it attaches a session.
    struct Held {
        std::int64_t bytes = 0;
        std::optional<WallTime> oldestStart;  // the first held batch's stamp; none when empty
    };

    // Where owner-speech edges go once a session is ready. Called under the buffer's lock: it must
    // return promptly and never call back into the buffer.
    using SpeechReporter = std::function<void(bool speaking, WallTime at)>;

    static constexpr std::int64_t kMaxHeldEdges = 5000;

    // `queue` ("norvex.preroll") runs the delayed drain steps; `clock` dates the hand-over.
    static std::shared_ptr<PreRollBuffer> create(std::shared_ptr<Scheduler> queue, std::shared_ptr<const Clock> clock);

    // Main thread; takes the lock. Starts a new holding period.
    void begin();
    // Mixer queue; takes the lock and calls the sink's send() under it. `at`: the frame's first sample.
    void add(const Bytes& frame, WallTime at);
    // Mixer queue; takes the lock. Keeps an owner-speech edge while no sink is attached.
    void holdSpeech(bool speaking, WallTime at);
    // Mixer queue; takes the lock. One decision under the lock: the edge goes to the reporter that
    // attach() handed over, else it is held as holdSpeech() holds it. Deciding in two steps would
    // let a ready in between drop the edge or let it overtake the held ones.
    void routeSpeech(bool speaking, WallTime at);
    // Main thread; takes the lock. Throws everything away and stops taking frames.
    void discard(const std::string& reason);
    // Main thread (the link's ready callback); takes the lock. Starts the hand-over to `sink`; the
    // first chunk is sent inside this call. With a reporter, the held edges are replayed to it in
    // order under the same lock, and routeSpeech() forwards to it from then on.
    void attach(std::shared_ptr<FrameSink> sink, SpeechReporter reporter = nullptr);
    // Main thread, capture stopped; waits for the drain queue. When `sink` is the attached sink,
    // sends it everything still held at once, in order, so that nothing waits behind the end of the
    // stream; the spaced hand-over ends here.
    void handOverRest(const std::shared_ptr<FrameSink>& sink);

    // Any thread; takes the lock. Whether a sink is attached.
    bool hasSink() const;
    // Main thread; takes the lock. The held bytes and the start of the oldest held audio.
    Held held() const;
    // Main thread; takes the lock. The held edges in arrival order, leaving none held.
    std::vector<SpeechEdge> takeHeldSpeech();

    // Before use; takes the lock. The pause after each delivered chunk (0.25 s unless changed).
    void setSpacing(Millis spacing);

    static bool selfCheck();

private:
    PreRollBuffer(std::shared_ptr<Scheduler> queue, std::shared_ptr<const Clock> clock);
    using Steady = std::chrono::steady_clock::time_point;

    // Caller's thread or the drain queue; takes the lock. One chunk of hand-over `generation`.
    void step(const std::shared_ptr<FrameSink>& sink, std::int64_t generation, std::int64_t sent, Steady since);
    // Any thread (the sink's completion); takes the lock.
    void chunkDone(bool delivered, const std::shared_ptr<FrameSink>& sink, std::int64_t generation, std::int64_t sent,
                   Steady since, PreRoll::Batch chunk);
    void logSent(std::int64_t sent, Steady since) const;
    // Under the lock. Ends any hand-over and forgets everything held.
    void endHoldingPeriod();

    mutable std::mutex lock_;
    PreRoll ring_;
    std::vector<SpeechEdge> heldSpeech_;
    bool accepting_ = false;
    std::shared_ptr<FrameSink> sink_;
    SpeechReporter reporter_;
    bool draining_ = false;
    std::int64_t generation_ = 0;
    bool warnedFull_ = false;
    const std::shared_ptr<Scheduler> queue_;
    Millis spacing_{250};
    std::int64_t capSeconds_ = 300;
    const std::shared_ptr<const Clock> clock_;
};

}  // namespace norvex
