// The pre-roll store's and buffer's built-in check, run by "--selfcheck".
#include "audio/CheckReport.h"
#include "audio/PreRollBuffer.h"
#include "util/NumberFormat.h"
#include "util/ProcessConstants.h"
#include "util/SerialQueue.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvex {

namespace {

using namespace std::chrono_literals;
using WallTime = PreRoll::WallTime;

// A sink that completes every chunk at once and notes what it was given.
class Fake final : public FrameSink {
public:
    // Each note keeps only the first byte, which filled() makes the same across a whole chunk;
    // "pre2" therefore names the batch filled with 2.
    void send(const Bytes& frame) override { note("live" + formatInt(frame.at(0))); }
    void sendBuffered(Bytes chunk, std::function<void(bool)> done) override
    {
        note("pre" + formatInt(chunk.at(0)));
        // Completing at once, on the caller's thread, makes each chunk's completion run inside
        // sendBuffered(); only the hop to the next step goes through the queue.
        done(true);
    }
    void announce(std::int64_t preroll, std::int64_t) override { note("announce" + formatInt(preroll)); }

    std::vector<std::string> entries() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return log_;
    }

private:
    void note(std::string entry)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        log_.push_back(std::move(entry));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
};

Bytes filled(std::int64_t byteCount, int value)
{
    return Bytes(static_cast<size_t>(byteCount), static_cast<std::uint8_t>(value));
}

}  // namespace

bool PreRollBuffer::selfCheck()
{
    CheckReport report;
    const std::int64_t second = PreRoll::bytesPerSecond();
    // A fixed wall time, so expected stamps compare exactly with at(seconds).
    const WallTime base{std::chrono::seconds(1'000'000)};
    const auto at = [base](double seconds) {
        return base + std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds));
    };

    {
        PreRoll store;
        // Five one-second batches under a 3 s cap: the appends of batches 3 and 4 each drop the
        // oldest batch.
        for (int i = 0; i < 5; ++i) store.append(filled(second, i), at(i), 3);
        report.expect(store.bytes == 3 * second, "cap: three seconds kept");
        report.expect(store.dropped == 2 * second, "cap: two seconds dropped");
        std::vector<int> firstBytes;
        std::vector<WallTime> starts;
        bool bytesFollow = true;
        while (!store.batches.empty()) {
            const std::int64_t before = store.bytes;
            // A limit of 0 pops exactly one batch each time, so order and stamps can be checked
            // batch by batch.
            const auto batch = store.pop(0);
            bytesFollow = bytesFollow && before - store.bytes == static_cast<std::int64_t>(batch->data.size());
            firstBytes.push_back(batch->data.at(0));
            starts.push_back(batch->start);
        }
        report.expect(firstBytes == std::vector<int>{2, 3, 4}, "order: the newest three, oldest first");
        report.expect(starts == std::vector<WallTime>{at(2), at(3), at(4)}, "timestamps follow their batches");
        report.expect(store.bytes == 0 && store.batches.empty() && bytesFollow, "drained is empty");
    }
    {
        PreRoll store;
        // 25 batches of 1920 bytes, 40 ms apart, add up to 48000 bytes, one second's worth. One
        // pop therefore joins them all and keeps the first batch's stamp.
        for (int i = 0; i < 25; ++i) store.append(filled(1920, i), at(0.04 * i), 300);
        const auto joined = store.pop(second);
        report.expect(joined && static_cast<std::int64_t>(joined->data.size()) == 48000 && joined->data.front() == 0 &&
                          joined->data.back() == 24 && joined->start == base,
                      "small batches are joined into one second, in order");
        report.expect(!store.pop(second), "…all of them");
    }
    {
        PreRoll store;
        // A single 5 s batch under a 3 s cap stays, because the cap never drops the last remaining
        // batch.
        store.append(filled(5 * second, 9), base, 3);
        report.expect(store.batches.size() == 1, "one batch bigger than the cap is kept whole (never an empty ring)");
        // After 400 one-second appends under the 300 s cap, the 5 s batch and the oldest seconds
        // have been dropped, and the total must sit between 299 and 300 s.
        for (int i = 0; i < 400; ++i) store.append(filled(second, i % 250), at(i), 300);
        report.expect(store.bytes >= 299 * second && store.bytes <= 300 * second,
                      "the default cap is " + formatInt(300) + " s");
    }
    report.expect(CANCEL_WINDOW == 30, "Cancel deletes for 30 s");

    auto queue = std::make_shared<SerialQueue>("norvex.preroll");
    auto buffer = PreRollBuffer::create(queue, std::make_shared<SystemClock>());
    // Zero spacing lets the drain steps follow each other without pauses, so the poll below ends
    // quickly.
    buffer->setSpacing(Millis(0));
    // Ignored, because begin() has not been called yet.
    buffer->add(filled(second, 1), base);
    report.expect(buffer->held().bytes == 0, "nothing is kept before begin()");

    buffer->begin();
    buffer->add(filled(second, 1), base);
    buffer->add(filled(second, 2), at(1));
    buffer->holdSpeech(true, at(0.5));
    report.expect(buffer->held().bytes == 2 * second && !buffer->hasSink(), "two seconds held, not live");

    // After discard(), the buffer ignores frames and edges until the next begin().
    buffer->discard("test cancel");
    buffer->add(filled(second, 3), base);
    buffer->holdSpeech(false, base);
    report.expect(buffer->held().bytes == 0 && buffer->takeHeldSpeech().empty(),
                  "cancel discards frames and speech events, and later ones are ignored");

    buffer->begin();
    for (int k = 1; k <= 3; ++k) buffer->add(filled(second, k), at(k));
    buffer->holdSpeech(true, at(1.5));
    auto fake = std::make_shared<Fake>();
    // No reporter is given, so the held edge stays in place for takeHeldSpeech().
    buffer->attach(fake);
    // Reads private state directly, which works because selfCheck() is a member.
    const auto draining = [&buffer] {
        std::lock_guard<std::mutex> guard(buffer->lock_);
        return buffer->draining_;
    };
    // Polls for up to 300 × 10 ms = 3 s while the queue sends the remaining chunks.
    for (int i = 0; i < 300 && draining(); ++i) std::this_thread::sleep_for(10ms);
    report.expect(!draining(), "the hand-over finishes");

    // With the ring drained, this frame goes straight to send() and is noted as live4.
    buffer->add(filled(second, 4), at(4));
    // Three held seconds are announced as 3. Each one-second batch goes out as its own chunk,
    // since joining two would exceed the one-second limit.
    const std::vector<std::string> expected{"announce3", "pre1", "pre2", "pre3", "live4"};
    const std::vector<std::string> entries = fake->entries();
    report.expect(entries == expected, "announce, then the buffer in order, then live: " + quotedList(entries));

    const auto speech = buffer->takeHeldSpeech();
    report.expect(speech == std::vector<SpeechEdge>{{true, at(1.5)}}, "a speech event keeps its time");
    report.expect(buffer->takeHeldSpeech().empty(), "…and is handed over once");
    // Ends the holding period, so the buffer stops accepting frames.
    buffer->discard("test end");

    if (report.passed()) return true;
    std::string text = "pre-roll: FAILED\n";
    // Failures are printed one per line, indented.
    for (const auto& failure : report.failures()) text += "  " + failure + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return false;
}

}  // namespace norvex
