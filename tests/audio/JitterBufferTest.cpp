/*
 * Tests JitterBuffer: priming before playback, running dry and priming again, release and flush,
 * sample order across many pulls, the bound on what waits, and the recent-level measure. The
 * scenario tables are lists of steps replayed through a switch. Each pull writes into an area
 * prefilled with 9.0, and soundingPrefix counts how much sound came out. The level tests hand the
 * buffer a VirtualTime, so the time stamps and windows of recentLevel are measured on the test
 * clock.
 */
#include "audio/JitterBuffer.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using namespace norvex;
using namespace std::chrono_literals;

namespace {

// Passed as the bound on waiting samples, large enough that no scenario drops anything.
constexpr std::int64_t kRoomy = 1'000'000;  // more than any case queues

// One operation on a buffer: push `count` samples, pull `count` expecting `played` samples of
// sound, release or flush.
struct Step {
    // count is ignored for Release and Flush. played is used only by Pull.
    enum Kind { Push, Pull, Release, Flush } kind;
    std::int64_t count = 0;
    std::int64_t played = 0;
};

struct Scenario {
    std::string name;
    // The number of waiting samples the buffer needs before it starts to play, passed as its first
    // constructor argument.
    std::int64_t prime;
    std::vector<Step> steps;
};

// Returns the length of the leading non-zero run and fails on any non-zero sample after it. Sound
// must therefore come first and be followed only by written silence.
std::int64_t soundingPrefix(const std::vector<float>& area)
{
    std::int64_t count = 0;
    while (count < static_cast<std::int64_t>(area.size()) && area[count] != 0.0f) ++count;
    for (size_t i = count; i < area.size(); ++i) EXPECT_EQ(area[i], 0.0f) << "sound after silence at " << i;
    return count;
}

}  // namespace

TEST(JitterBuffer, SelfCheckPasses)
{
    EXPECT_TRUE(JitterBuffer::selfCheck());
}

TEST(JitterBuffer, PrimingRunningDryAndReleasing)
{
    // The first scenario shows the prime threshold: 2879 waiting stays silent, and one more sample
    // reaches 2880, so a 512 pull plays in full. In the release scenario, 100 samples below the
    // prime play as a tail, but a later push of 100 stays silent. In the flush scenario, the 492
    // samples left are dropped and 9 new ones fall short of the prime of 10.
    const std::vector<Scenario> scenarios = {
        {"one sample short of the prime stays silent, the next one plays",
         2880,
         {{Step::Push, 2879}, {Step::Pull, 512, 0}, {Step::Push, 1}, {Step::Pull, 512, 512}}},
        {"exactly n waiting plays all and stays playing, the next pull runs dry",
         10,
         {{Step::Push, 20},
          {Step::Pull, 20, 20},
          {Step::Push, 5},
          {Step::Pull, 20, 5},
          {Step::Push, 5},
          {Step::Pull, 20, 0}}},
        {"a pull of nothing starts playback once primed",
         10,
         {{Step::Push, 10}, {Step::Pull, 0, 0}, {Step::Push, 0}, {Step::Pull, 4, 4}}},
        {"running dry re-primes",
         10,
         {{Step::Push, 12},
          {Step::Pull, 8, 8},
          {Step::Pull, 8, 4},
          {Step::Push, 9},
          {Step::Pull, 8, 0},
          {Step::Push, 1},
          {Step::Pull, 8, 8}}},
        {"release plays a short tail then silence",
         2880,
         {{Step::Push, 100}, {Step::Release}, {Step::Pull, 256, 100}, {Step::Push, 100}, {Step::Pull, 256, 0}}},
        {"release with nothing waiting changes nothing", 10, {{Step::Release}, {Step::Push, 3}, {Step::Pull, 8, 0}}},
        {"flush drops what waits and primes again",
         10,
         {{Step::Push, 500},
          {Step::Pull, 8, 8},
          {Step::Flush},
          {Step::Pull, 8, 0},
          {Step::Push, 9},
          {Step::Pull, 8, 0}}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // A fresh buffer per scenario, so priming state never carries over.
        JitterBuffer buffer(scenario.prime, kRoomy);
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            switch (step.kind) {
                case Step::Push:
                    buffer.push(std::vector<float>(step.count, 0.5f));
                    break;
                case Step::Release:
                    buffer.release();
                    break;
                case Step::Flush:
                    buffer.flush();
                    break;
                case Step::Pull: {
                    // Prefilled with 9.0, which no push uses, so untouched slots would count as
                    // sound and fail the check.
                    std::vector<float> area(step.count, 9.0f);
                    buffer.pull(step.count, area.data());
                    EXPECT_EQ(soundingPrefix(area), step.played) << "step " << i;
                    break;
                }
            }
        }
    }
}

TEST(JitterBuffer, KeepsSampleOrderAcrossCompaction)
{
    // With a prime of 1 playback starts at once. The second half is pushed after ten pulls have
    // consumed part of the first.
    JitterBuffer buffer(1, kRoomy);
    std::vector<float> ramp(60000);
    std::iota(ramp.begin(), ramp.end(), 1.0f);
    buffer.push(std::span<const float>(ramp).first(30000));
    std::vector<float> played;
    std::vector<float> area(1000);
    for (int pulls = 0; pulls < 60; ++pulls) {
        if (pulls == 10) buffer.push(std::span<const float>(ramp).subspan(30000));
        buffer.pull(1000, area.data());
        played.insert(played.end(), area.begin(), area.end());
    }
    // Sixty pulls of 1000 must give back 1 to 60000 exactly in order.
    EXPECT_EQ(played, ramp);
}

TEST(JitterBuffer, HoldsAtMostItsBoundWaitingAndDropsWhatComesBeyond)
{
    // A prime of 10 and a bound of 100 waiting samples. push returns how many samples it dropped.
    JitterBuffer buffer(10, 100);
    std::vector<float> ramp(250);
    std::iota(ramp.begin(), ramp.end(), 1.0f);
    const auto samples = [&ramp](size_t from, size_t count) {
        return std::span<const float>(ramp).subspan(from, count);
    };
    const auto played = [&buffer](std::int64_t count) {
        std::vector<float> area(count);
        buffer.pull(count, area.data());
        return area;
    };
    const auto counting = [](float from, size_t count) {
        std::vector<float> values(count);
        std::iota(values.begin(), values.end(), from);
        return values;
    };

    EXPECT_EQ(buffer.push(samples(0, 60)), 0);
    // With 60 waiting, only 40 of the next 60 fit, so 20 are dropped.
    EXPECT_EQ(buffer.push(samples(60, 60)), 20) << "61 to 100 fit";
    EXPECT_EQ(buffer.push(samples(120, 30)), 30) << "a full queue takes nothing";
    EXPECT_EQ(played(70), counting(1, 70));

    // Room again for what has played: the rest of the first ones, then the newest that fit.
    EXPECT_EQ(buffer.push(samples(150, 100)), 30);
    std::vector<float> expected = counting(71, 30);
    const std::vector<float> newest = counting(151, 70);
    expected.insert(expected.end(), newest.begin(), newest.end());
    EXPECT_EQ(played(100), expected);
    EXPECT_EQ(played(10), std::vector<float>(10, 0.0f)) << "nothing else waits";

    // The queue is empty again, so a full 100 fit even though far more than 100 have been pushed
    // in total.
    EXPECT_EQ(buffer.push(samples(0, 100)), 0) << "the bound is on what waits, not on what was pushed";
    buffer.flush();
    EXPECT_EQ(buffer.push(samples(0, 100)), 0) << "a flush makes room";
}

class JitterBufferLevel : public ::testing::Test {
protected:
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    JitterBuffer buffer{1, kRoomy, time};

    // Converts the virtual clock into the nanosecond stamps recentLevel compares against.
    std::uint64_t now() const { return JitterBuffer::monotonicNanos(*time); }
    void play(float value, std::int64_t count)
    {
        buffer.push(std::vector<float>(count, value));
        std::vector<float> area(count);
        buffer.pull(count, area.data());
    }
    float level(std::chrono::milliseconds later = 0ms) const
    {
        // The level counts in full for 0.3 s and fades to nothing by 0.5 s. At 400 ms, halfway
        // through the fade, 0.5 becomes 0.25.
        return buffer.recentLevel(0.3, 0.5, now() + std::chrono::nanoseconds(later).count());
    }
};

TEST_F(JitterBufferLevel, NothingPlayedIsSilent)
{
    time->advance(1s);
    EXPECT_EQ(level(), 0.0f);
}

TEST_F(JitterBufferLevel, CountsFullThenFadesAndIsGone)
{
    time->advance(1s);
    play(0.5f, 100);
    EXPECT_FLOAT_EQ(level(), 0.5f);
    EXPECT_FLOAT_EQ(level(300ms), 0.5f);
    EXPECT_FLOAT_EQ(level(400ms), 0.25f);
    EXPECT_EQ(level(500ms), 0.0f);
}

TEST_F(JitterBufferLevel, RmsIncludesTheSilenceOfAShortPull)
{
    time->advance(1s);
    buffer.push(std::vector<float>(25, 1.0f));
    std::vector<float> area(100);
    buffer.pull(100, area.data());
    // The pull asks for 100 but only 25 ones wait, so the RMS is √(25/100) = 0.5. The padding
    // silence counts.
    EXPECT_FLOAT_EQ(level(), 0.5f);
}

TEST_F(JitterBufferLevel, OneBucketKeepsTheLoudestAndNewBucketsOverwriteInTurn)
{
    time->advance(1s);
    play(0.8f, 10);
    time->advance(10ms);
    play(0.2f, 10);
    // Both plays fall in the same 25 ms bucket, so the bucket keeps the louder level, 0.8.
    EXPECT_FLOAT_EQ(level(), 0.8f) << "same 25 ms bucket keeps the larger level";

    // 24 quiet buckets later the loud slot has been overwritten.
    for (int bucket = 0; bucket < 24; ++bucket) {
        time->advance(25ms);
        play(0.1f, 10);
    }
    // With windows of 100 s and 200 s, age alone would keep 0.8. Getting 0.1 shows its slot was
    // reused.
    EXPECT_FLOAT_EQ(buffer.recentLevel(100.0, 200.0, now()), 0.1f);
}

TEST_F(JitterBufferLevel, IgnoresStampsLaterThanNow)
{
    time->advance(1s);
    const std::uint64_t before = now();
    time->advance(50ms);
    play(0.5f, 10);
    // The sound was stamped 50 ms after the time asked about, so it does not count.
    EXPECT_EQ(buffer.recentLevel(0.3, 0.5, before), 0.0f);
}
