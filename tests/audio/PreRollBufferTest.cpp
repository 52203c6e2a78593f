/*
 * Tests PreRollBuffer. Between begin() and discard() it holds mixed frames and speech edges until
 * a FrameSink attaches, then announces the held amount, sends it in spaced chunks and goes on to
 * forward frames live. RecordingSink stores announcements, chunks and live frames, and keeps each
 * chunk's completion pending until the test calls complete(), so the test decides when and how
 * each send ends. Frames carry their number in their first two bytes, so order, loss and
 * duplication can be read back. The race test uses real serial queues and the system clock.
 */
#include "audio/PreRollBuffer.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"
#include "util/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace norvex;
using namespace std::chrono_literals;

namespace {

// One 80 ms frame. 48000 bytes make a second, so 12.5 frames per second.
constexpr size_t kFrameBytes = 3840;

// Frame number n carries n in its first two bytes, so order can be read back from any chunk.
Bytes numberedFrame(int n)
{
    Bytes frame(kFrameBytes, 0);
    // Little-endian, low byte first; numbers fit up to 65535.
    frame[0] = static_cast<std::uint8_t>(n & 0xff);
    frame[1] = static_cast<std::uint8_t>(n >> 8);
    return frame;
}

std::vector<int> frameNumbers(const Bytes& bytes)
{
    std::vector<int> numbers;
    // Counts whole frames only; a trailing partial frame is not counted.
    for (size_t offset = 0; offset + kFrameBytes <= bytes.size(); offset += kFrameBytes) {
        numbers.push_back(bytes[offset] | bytes[offset + 1] << 8);
    }
    return numbers;
}

// Records what reaches it; chunks complete when the test says so.
class RecordingSink final : public FrameSink {
public:
    struct Announce {
        std::int64_t seconds;
        std::int64_t agoMs;
    };
    std::vector<Announce> announced;
    std::vector<Bytes> chunks;
    // Completion callbacks waiting for complete(); at most one is expected at a time.
    std::vector<std::function<void(bool)>> pending;
    std::vector<int> liveFrames;
    bool completeAtOnce = false;

    void send(const Bytes& frame) override
    {
        for (int n : frameNumbers(frame)) liveFrames.push_back(n);
    }
    void sendBuffered(Bytes chunk, std::function<void(bool)> done) override
    {
        chunks.push_back(std::move(chunk));
        if (completeAtOnce) {
            // Completes before sendBuffered returns, so the buffer's completion runs inside its
            // own send.
            done(true);
        } else {
            pending.push_back(std::move(done));
        }
    }
    void announce(std::int64_t preroll, std::int64_t agoMs) override { announced.push_back({preroll, agoMs}); }

    void complete(bool delivered)
    {
        // A failed ASSERT returns from complete() without calling anything.
        ASSERT_EQ(pending.size(), 1u) << "exactly one chunk should be outstanding";
        auto done = std::move(pending.front());
        // Cleared before done runs, since done may send the next chunk, which adds a new pending
        // entry.
        pending.clear();
        done(delivered);
    }
    std::vector<int> heldFrames() const
    {
        std::vector<int> numbers;
        for (const auto& chunk : chunks) {
            for (int n : frameNumbers(chunk)) numbers.push_back(n);
        }
        return numbers;
    }
};

std::vector<int> range(int from, int to)
{
    std::vector<int> numbers;
    for (int n = from; n < to; ++n) numbers.push_back(n);
    return numbers;
}

class PreRollBufferTest : public ::testing::Test {
protected:
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> queue = std::make_shared<test::ManualScheduler>(time, "norvex.preroll");
    std::shared_ptr<PreRollBuffer> buffer = PreRollBuffer::create(queue, time);
    int nextFrame = 0;

    // Adds `count` frames stamped as the mixer does: each 80 ms before the moment it arrives.
    void addFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            buffer->add(numberedFrame(nextFrame++), time->wallNow() - 80ms);
        }
    }
    std::int64_t heldFrameCount() const { return buffer->held().bytes / static_cast<std::int64_t>(kFrameBytes); }
};

}  // namespace

TEST(PreRollBufferCheck, SelfCheckPasses)
{
    EXPECT_TRUE(PreRollBuffer::selfCheck());
}

TEST_F(PreRollBufferTest, HandsOverHeldAudioInOrderThenGoesLive)
{
    test::LogTail log;
    buffer->begin();
    const auto begun = time->wallNow();
    // The first frame is stamped at begun - 80 ms.
    addFrames(30);  // 2.4 s, stamped from 80 ms before the start
    // Edges held before attach keep their own times, not the time they are taken.
    buffer->holdSpeech(true, begun + 500ms);
    buffer->holdSpeech(false, begun + 1500ms);
    time->advance(2s);

    auto sink = std::make_shared<RecordingSink>();
    buffer->attach(sink);
    EXPECT_TRUE(buffer->hasSink());
    ASSERT_EQ(sink->announced.size(), 1u);
    // 2.4 s is announced as 3, rounded up. The oldest stamp, begun - 80 ms, is 2080 ms old at
    // begun + 2 s.
    EXPECT_EQ(sink->announced[0].seconds, 3);
    EXPECT_EQ(sink->announced[0].agoMs, 2080);
    ASSERT_EQ(sink->chunks.size(), 1u) << "the first chunk leaves inside attach()";
    // A chunk is 12 frames, 0.96 s.
    EXPECT_EQ(sink->chunks[0].size(), 12 * kFrameBytes);

    // Edges held before the session are handed over once, in order, with their times.
    EXPECT_EQ(buffer->takeHeldSpeech(),
              (std::vector<PreRollBuffer::SpeechEdge>{{true, begun + 500ms}, {false, begun + 1500ms}}));
    buffer->holdSpeech(true, begun);
    EXPECT_TRUE(buffer->takeHeldSpeech().empty()) << "no edge is held once a sink is attached";

    // Frames arriving during the hand-over queue behind the held audio.
    addFrames(5);
    sink->complete(true);
    time->advance(249ms);
    EXPECT_EQ(sink->chunks.size(), 1u) << "the next chunk waits 0.25 s after the last was delivered";
    time->advance(1ms);
    ASSERT_EQ(sink->chunks.size(), 2u);
    addFrames(3);
    sink->complete(true);
    time->advance(250ms);
    ASSERT_EQ(sink->chunks.size(), 3u);
    sink->complete(true);
    time->advance(250ms);
    // 30 + 5 + 3 = 38 frames go out as 12, 12, 12 and 2.
    ASSERT_EQ(sink->chunks.size(), 4u) << "the two frames left over";
    EXPECT_TRUE(sink->liveFrames.empty()) << "nothing goes live while held audio waits";
    // Attach came at 2 s, then 250 + 250 + 250 + 130 ms passed. The hand-over took 0.88 s, logged
    // as 0.9 s for 38 frames, 3.04 s.
    time->advance(130ms);
    sink->complete(true);
    EXPECT_EQ(buffer->held().bytes, 0);

    // Held audio is gone, so these go straight to send().
    addFrames(4);
    // Runs whatever falls due within the next virtual second.
    time->runAll(1s);
    EXPECT_EQ(sink->heldFrames(), range(0, 38));
    EXPECT_EQ(sink->liveFrames, range(38, 42));
    EXPECT_EQ(sink->chunks.size(), 4u);
    const std::string lines = log.added();
    EXPECT_NE(lines.find("pre-roll: sending 2.4 s of audio held from before the session, then live\n"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("pre-roll: sent 3.0 s in 0.9 s, live from here\n"), std::string::npos) << lines;
}

TEST_F(PreRollBufferTest, CapDropsOnlyTheOldestAudioAndWarnsOnce)
{
    test::LogTail log;
    buffer->begin();
    addFrames(3760);
    // The cap is 300 s: 3750 frames × 3840 = 14,400,000 bytes. The 10 oldest frames were dropped.
    EXPECT_EQ(heldFrameCount(), 3750);
    EXPECT_EQ(buffer->held().bytes, 14'400'000);
    auto sink = std::make_shared<RecordingSink>();
    sink->completeAtOnce = true;
    buffer->attach(sink);
    time->runAll(100s);
    EXPECT_EQ(sink->heldFrames(), range(10, 3760));
    EXPECT_EQ(sink->announced.at(0).seconds, 300);
    const std::string lines = log.added();
    const std::string full = "pre-roll: full at 300 s, the oldest audio is dropped\n";
    ASSERT_NE(lines.find(full), std::string::npos) << lines;
    EXPECT_EQ(lines.find(full), lines.rfind(full)) << "warned once per holding period";
}

TEST_F(PreRollBufferTest, AnnouncedSecondsAndAge)
{
    struct Case {
        const char* name;
        std::int64_t bytes;
        std::chrono::milliseconds stampAge;  // negative: stamped in the future
        std::int64_t seconds;
        std::int64_t agoMs;
    };
    // 3840 bytes, 0.08 s, round up to 1 s. An oversized single chunk is announced at the 300 s
    // cap, and a future stamp clamps the age to 0.
    const std::vector<Case> cases = {
        {"one frame rounds up to a second", 3840, 80ms, 1, 80},
        {"exactly 300 s", 300 * 48000, 300s, 300, 300000},
        {"one oversized chunk is announced as 300 s", 400 * 48000, 1s, 300, 1000},
        {"a stamp in the future gives age 0", 48000, -5s, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        buffer->begin();
        buffer->add(Bytes(static_cast<size_t>(c.bytes), 1), time->wallNow() - c.stampAge);
        auto sink = std::make_shared<RecordingSink>();
        sink->completeAtOnce = true;
        buffer->attach(sink);
        ASSERT_EQ(sink->announced.size(), 1u);
        EXPECT_EQ(sink->announced[0].seconds, c.seconds);
        EXPECT_EQ(sink->announced[0].agoMs, c.agoMs);
        time->runAll(30s);
        // Discarded so the next case's attach finds nothing left over.
        buffer->discard("test");
    }
}

TEST_F(PreRollBufferTest, NothingHeldGoesLiveAtOnceAndIdleDropsEverything)
{
    test::LogTail log;
    buffer->begin();
    auto sink = std::make_shared<RecordingSink>();
    buffer->attach(sink);
    addFrames(2);
    // Nothing held means no announcement, and frames are sent live at once.
    EXPECT_TRUE(sink->announced.empty());
    EXPECT_EQ(sink->liveFrames, range(0, 2));

    buffer->discard("the session ended");
    auto late = std::make_shared<RecordingSink>();
    buffer->attach(late);
    addFrames(2);
    buffer->holdSpeech(true, time->wallNow());
    EXPECT_TRUE(late->liveFrames.empty()) << "after discard() frames are dropped until begin()";
    EXPECT_EQ(buffer->held().bytes, 0);
    EXPECT_TRUE(buffer->takeHeldSpeech().empty());
    EXPECT_EQ(log.added(), "") << "nothing was held, so nothing is logged";
}

TEST_F(PreRollBufferTest, DiscardAndNewHoldingPeriodsNeverLeakToANewSink)
{
    test::LogTail log;
    buffer->begin();
    addFrames(25);  // 2 s
    auto first = std::make_shared<RecordingSink>();
    buffer->attach(first);
    ASSERT_EQ(first->chunks.size(), 1u);
    buffer->discard("cancelled");
    // 12 of the 25 frames are in flight; the 13 still held, 1.04 s, are what is discarded.
    EXPECT_NE(log.added().find("pre-roll: discarded 1.0 s (cancelled)\n"), std::string::npos) << log.added();
    first->complete(true);
    time->runAll(5s);
    EXPECT_EQ(first->chunks.size(), 1u) << "a discarded hand-over sends nothing more";

    buffer->begin();
    // Numbers from 100 tell this holding period's frames apart from the first.
    nextFrame = 100;
    addFrames(3);
    auto second = std::make_shared<RecordingSink>();
    second->completeAtOnce = true;
    buffer->attach(second);
    time->runAll(5s);
    addFrames(1);
    EXPECT_EQ(second->heldFrames(), range(100, 103));
    EXPECT_EQ(second->liveFrames, range(103, 104));
    EXPECT_EQ(first->chunks.size(), 1u);
    EXPECT_TRUE(first->liveFrames.empty());
}

TEST_F(PreRollBufferTest, ASecondAttachTakesOverTheRestOfTheHandOver)
{
    buffer->begin();
    addFrames(30);
    auto first = std::make_shared<RecordingSink>();
    buffer->attach(first);
    auto second = std::make_shared<RecordingSink>();
    second->completeAtOnce = true;
    // The still-held 1.44 s rounds up to 2.
    buffer->attach(second);
    // The chunk already in flight stays with the first sink.
    first->complete(true);
    time->runAll(5s);
    addFrames(1);
    EXPECT_EQ(first->heldFrames(), range(0, 12));
    ASSERT_EQ(second->announced.size(), 1u);
    EXPECT_EQ(second->announced[0].seconds, 2) << "what is still held: 18 frames";
    EXPECT_EQ(second->heldFrames(), range(12, 30));
    EXPECT_EQ(second->liveFrames, range(30, 31));
}

TEST_F(PreRollBufferTest, AFailedChunkStallsWithoutLosingHeldAudio)
{
    test::LogTail log;
    buffer->begin();
    addFrames(30);
    auto broken = std::make_shared<RecordingSink>();
    buffer->attach(broken);
    broken->complete(false);
    EXPECT_NE(log.added().find("pre-roll: the socket closed while sending\n"), std::string::npos);
    addFrames(5);
    time->runAll(5s);
    EXPECT_EQ(broken->chunks.size(), 1u) << "stalled: nothing more is sent";
    EXPECT_TRUE(broken->liveFrames.empty());
    EXPECT_EQ(heldFrameCount(), 35) << "the failed chunk is held again, with everything after it";

    auto next = std::make_shared<RecordingSink>();
    next->completeAtOnce = true;
    // A new sink restarts the hand-over from the failed chunk's first frame.
    buffer->attach(next);
    time->runAll(5s);
    addFrames(1);
    // Frames 0-11 are sent again, followed by everything held after them.
    EXPECT_EQ(next->heldFrames(), range(0, 35));
    EXPECT_EQ(next->liveFrames, range(35, 36));
}

TEST_F(PreRollBufferTest, AttachFindingNothingHeldDuringAHandOverGoesLive)
{
    buffer->begin();
    addFrames(12);
    auto first = std::make_shared<RecordingSink>();
    buffer->attach(first);
    ASSERT_EQ(first->chunks.size(), 1u);  // all 12 frames in flight, nothing left held
    auto live = std::make_shared<RecordingSink>();
    // Nothing is left held, so the new sink goes live at once and the first gets nothing more.
    buffer->attach(live);
    addFrames(2);
    EXPECT_TRUE(live->announced.empty());
    EXPECT_EQ(live->liveFrames, range(12, 14));
    first->complete(true);
    time->runAll(5s);
    EXPECT_EQ(first->chunks.size(), 1u);
    EXPECT_TRUE(first->liveFrames.empty());
}

TEST_F(PreRollBufferTest, KeepsAtMost5000Edges)
{
    buffer->begin();
    const auto at = time->wallNow();
    for (int i = 0; i < 5001; ++i) buffer->holdSpeech(i % 2 == 0, at + std::chrono::milliseconds(i));
    const auto edges = buffer->takeHeldSpeech();
    ASSERT_EQ(edges.size(), 5000u);
    // The 5001st edge, at 5000 ms, is the one not kept.
    EXPECT_EQ(edges.back().at, at + 4999ms);
}

TEST_F(PreRollBufferTest, PendingWorkOutlivingTheBufferDoesNothing)
{
    buffer->begin();
    addFrames(30);
    auto sink = std::make_shared<RecordingSink>();
    buffer->attach(sink);
    // The chunk's completion and any scheduled work now find no buffer.
    buffer.reset();
    sink->complete(true);
    time->runAll(5s);
    EXPECT_EQ(sink->chunks.size(), 1u);
}

TEST_F(PreRollBufferTest, EdgesGoToTheReporterOnceInOrderAcrossTheHandOver)
{
    using Edge = PreRollBuffer::SpeechEdge;
    std::vector<Edge> reported;
    const auto at = time->wallNow();
    const auto edge = [&](int ms) { return Edge{ms % 2 == 0, at + std::chrono::milliseconds(ms)}; };

    buffer->begin();
    buffer->routeSpeech(true, edge(0).at);
    buffer->routeSpeech(false, edge(1).at);
    addFrames(3);
    auto sink = std::make_shared<RecordingSink>();
    sink->completeAtOnce = true;
    buffer->attach(sink, [&](bool speaking, PreRollBuffer::WallTime when) { reported.push_back({speaking, when}); });
    EXPECT_EQ(reported, (std::vector<Edge>{edge(0), edge(1)})) << "held edges are replayed inside attach()";
    EXPECT_TRUE(buffer->takeHeldSpeech().empty());

    buffer->routeSpeech(true, edge(2).at);
    EXPECT_EQ(reported.size(), 3u) << "later edges go straight on, also while held audio drains";

    buffer->discard("the session ended");
    buffer->routeSpeech(false, edge(3).at);
    EXPECT_EQ(reported.size(), 3u) << "nothing is routed once the buffer stops accepting";

    buffer->begin();
    buffer->routeSpeech(false, edge(5).at);
    EXPECT_EQ(reported.size(), 3u) << "a new holding period forgets the reporter";
    EXPECT_EQ(buffer->takeHeldSpeech(), std::vector<Edge>{edge(5)});
}

TEST_F(PreRollBufferTest, TheRestGoesOutAtOnceWhenTheRecordingStops)
{
    test::LogTail log;
    buffer->begin();
    addFrames(30);
    auto sink = std::make_shared<RecordingSink>();
    buffer->attach(sink);
    ASSERT_EQ(sink->chunks.size(), 1u);
    addFrames(2);

    auto other = std::make_shared<RecordingSink>();
    buffer->handOverRest(other);
    EXPECT_TRUE(other->chunks.empty()) << "only the attached sink gets the rest";
    EXPECT_EQ(sink->chunks.size(), 1u);

    // The 18 frames still held plus 2 new ones, 20 frames or 1.6 s, leave as two more chunks of 12
    // and 8.
    buffer->handOverRest(sink);
    EXPECT_EQ(sink->chunks.size(), 3u) << "the rest leaves without waiting for the first chunk";
    EXPECT_EQ(sink->heldFrames(), range(0, 32));
    EXPECT_EQ(buffer->held().bytes, 0);
    EXPECT_NE(log.added().find("pre-roll: sent the last 1.6 s at once, the recording stopped\n"), std::string::npos)
        << log.added();

    // Keeps only the first chunk's callback so complete() finds exactly one.
    sink->pending.resize(1);
    sink->complete(true);
    time->runAll(5s);
    EXPECT_EQ(sink->chunks.size(), 3u) << "the spaced hand-over ended";
    addFrames(1);
    EXPECT_EQ(sink->liveFrames, range(32, 33));
}

// The mixer queue routes edges without pause while the main thread hands over; every edge must
// reach the reporter once, in order, in every round.
TEST(PreRollBufferRace, EdgesSurviveAReadyOnAnotherThread)
{
    using Edge = PreRollBuffer::SpeechEdge;
    auto mixQueue = std::make_shared<SerialQueue>("norvex.mix");
    auto drainQueue = std::make_shared<SerialQueue>("norvex.preroll");
    auto buffer = PreRollBuffer::create(drainQueue, std::make_shared<SystemClock>());
    const auto base = std::chrono::system_clock::now();
    constexpr int kEdgesAfterReady = 50;
    constexpr int kMostHeld = 4000;  // below the buffer's own limit on held edges

    for (int round = 0; round < 1000; ++round) {
        buffer->begin();
        std::mutex mutex;
        std::vector<Edge> reported;
        std::atomic<int> routed{0};
        std::atomic<int> stopAt{std::numeric_limits<int>::max()};
        std::atomic<bool> attached{false};
        // Routes edges without pause until stopAt; past kMostHeld it waits for attach, so no held
        // edge meets the 5000 limit.
        mixQueue->post([&] {
            for (int i = 0; i < stopAt.load(); ++i) {
                while (i >= kMostHeld && !attached.load()) std::this_thread::yield();
                buffer->routeSpeech(i % 2 == 0, base + std::chrono::microseconds(i));
                routed.store(i + 1);
            }
        });
        while (routed.load() < 20) std::this_thread::yield();
        // At least 20 edges are held by now, so attach has something to replay while routing goes
        // on.
        buffer->attach(std::make_shared<RecordingSink>(), [&](bool speaking, PreRollBuffer::WallTime at) {
            std::lock_guard<std::mutex> guard(mutex);
            reported.push_back({speaking, at});
        });
        attached.store(true);
        // Routing continues 50 edges past the count seen after attach, then ends.
        stopAt.store(routed.load() + kEdgesAfterReady);
        // Waits until the routing task has finished.
        mixQueue->sync([] {});

        std::lock_guard<std::mutex> guard(mutex);
        // Every edge routed, held or direct, reached the reporter exactly once and in time order.
        ASSERT_EQ(static_cast<int>(reported.size()), routed.load()) << "round " << round;
        for (int i = 0; i < routed.load(); ++i)
            ASSERT_EQ(reported[static_cast<size_t>(i)].at, base + std::chrono::microseconds(i)) << "round " << round;
        // Ends the period so the next round's begin() starts afresh.
        buffer->discard("test");
    }
}
