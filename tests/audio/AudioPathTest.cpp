// The mixer feeding the pre-roll buffer as the app wires them, from holding through the hand-over
// to live frames.
#include "audio/Mixer.h"
#include "audio/PreRollBuffer.h"
#include "support/ManualScheduler.h"
#include "util/ProcessConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace norvex;
using namespace std::chrono_literals;

namespace {

// Frame n carries the call level n / 1000, which reads back as its first PCM sample; the
// microphone speaks in the second half of a frame only.
int frameNumber(const Bytes& bytes, size_t offset)
{
    // The low byte comes first. The cast to int16 restores the sign of the little-endian 16-bit
    // sample.
    const auto pcm = static_cast<std::int16_t>(bytes[offset] | bytes[offset + 1] << 8);
    // This scales a full-scale sample back to thousandths. A level of 0.005 reads back as a sample
    // near 164, and 164 / 32767 × 1000 rounds to 5.
    return static_cast<int>(std::lround(pcm / 32767.0 * 1000.0));
}

// Stands in for the link. It records the frame number of every held and live frame, and the
// pre-roll value of each announcement.
class Collector final : public FrameSink {
public:
    std::vector<int> held;
    std::vector<int> live;
    std::vector<std::int64_t> announced;

    void send(const Bytes& frame) override { live.push_back(frameNumber(frame, 0)); }
    void sendBuffered(Bytes chunk, std::function<void(bool)> done) override
    {
        // A held chunk carries frames back to back, 3840 bytes each, so each frame is numbered
        // from the first sample at its offset.
        for (size_t offset = 0; offset < chunk.size(); offset += 3840) held.push_back(frameNumber(chunk, offset));
        // Success is reported at once, so the buffer moves on to its next chunk without waiting.
        done(true);
    }
    void announce(std::int64_t preroll, std::int64_t) override { announced.push_back(preroll); }
};

}  // namespace

TEST(AudioPath, FramesAndEdgesKeepTheirOrderFromPreRollToLive)
{
    auto time = std::make_shared<test::VirtualTime>();
    auto mixQueue = std::make_shared<test::ManualScheduler>(time, "norvex.mix");
    auto drainQueue = std::make_shared<test::ManualScheduler>(time, "norvex.preroll");
    auto mixer = Mixer::create(mixQueue, time);
    auto preRoll = PreRollBuffer::create(drainQueue, time);
    std::vector<std::pair<bool, Mixer::WallTime>> reported;
    mixer->setCallbacks({
        [&](const Bytes& frame) { preRoll->add(frame, time->wallNow() - 80ms); },
        [&](bool speaking, Mixer::WallTime at) {
            // This follows the app's wiring. Before a sink is attached, speech edges are held in
            // the pre-roll. After that they go straight to the reporter.
            if (preRoll->hasSink()) {
                reported.emplace_back(speaking, at);
            } else {
                preRoll->holdSpeech(speaking, at);
            }
        },
        nullptr,
        nullptr,
    });
    // With the gate off, the microphone level reaches the mixer unchanged.
    mixer->gate().enabled = false;

    const auto begun = time->wallNow();
    preRoll->begin();
    mixer->start();
    // The first mixer output comes at 200 ms, and 80 ms earlier is begun + 120 ms, the stamp
    // checked below.
    time->advance(199ms);
    int frame = 0;
    const auto runFrames = [&](int count, float mic) {
        for (int i = 0; i < count; ++i, ++frame) {
            mixer->pushCall(std::vector<float>(static_cast<size_t>(FRAME), static_cast<float>(frame) / 1000.0f));
            std::vector<float> micSamples(static_cast<size_t>(FRAME), 0.0f);
            std::fill(micSamples.begin() + FRAME / 2, micSamples.end(), mic);
            mixer->pushMic(std::move(micSamples));
            // After 1 ms the clock reaches 200 ms for frame 0. Every later frame then arrives 80
            // ms apart.
            time->advance(frame == 0 ? 1ms : 80ms);
        }
    };
    runFrames(10, 0.5f);  // the owner speaks from frame 0
    runFrames(20, 0.0f);  // and stops after frame 9

    const auto held = preRoll->held();
    // Thirty frames of 3840 bytes each are held because nothing was sent before attach.
    EXPECT_EQ(held.bytes, 30 * 3840);
    ASSERT_TRUE(held.oldestStart);
    EXPECT_EQ(*held.oldestStart, begun + 120ms) << "the first frame, stamped 80 ms before it arrived";

    auto link = std::make_shared<Collector>();
    preRoll->attach(link);
    // The start and stop edges held before attach are taken once, in order, and reported
    // separately.
    const auto heldEdges = preRoll->takeHeldSpeech();
    ASSERT_EQ(heldEdges.size(), 2u);
    EXPECT_TRUE(heldEdges[0].speaking);
    EXPECT_FALSE(heldEdges[1].speaking);
    EXPECT_LT(heldEdges[0].at, heldEdges[1].at);

    runFrames(10, 0.5f);  // speech during the hand-over goes to the reporter directly
    runFrames(30, 0.0f);
    std::vector<int> expectedHeld;
    for (int n = 0; n < frame; ++n) expectedHeld.push_back(n);
    std::vector<int> all = link->held;
    all.insert(all.end(), link->live.begin(), link->live.end());
    // Held frames followed by live frames must give 0 to 69 with no frame lost or repeated across
    // the hand-over.
    EXPECT_EQ(all, expectedHeld) << "every frame once, in order";
    EXPECT_FALSE(link->live.empty());
    EXPECT_EQ(link->announced, std::vector<std::int64_t>{3});
    // Only the edges from after attach reach the reporter. The held ones were taken above.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported[0].first);
    EXPECT_FALSE(reported[1].first);
}
