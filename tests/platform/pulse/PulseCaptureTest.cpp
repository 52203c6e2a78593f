/*
 * Tests PulseAudio capture and playback against the test sound server. MicInput and CallTap
 * deliver float chunks at 24 kHz into the shared SampleLog heard, while pacat and parec child
 * processes play tones into, or record from, named sinks. Tones are measured with toneAmplitude
 * and rmsOf over half-second windows chosen by toneWindow. The VoicePlayer checks cover our own
 * voice being left out of call audio and its chunks reaching the speaker in order.
 */
#include "PulseTestKit.h"
#include "audio/CallTap.h"
#include "audio/MicInput.h"
#include "audio/VoicePlayer.h"
#include "platform/pulse/linux/PulseAudioDevices.h"
#include "platform/pulse/linux/PulseMicrophoneCapture.h"
#include "platform/pulse/linux/PulseSystemCapture.h"
#include "platform/pulse/linux/PulseVoiceOutput.h"
#include "support/AudioTestKit.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

constexpr double OUT_RATE = 24000;
// 12000 samples are half a second at OUT_RATE, 24000 Hz.
constexpr std::size_t HALF_SECOND = 12000;

// Plays `samples` (mono float at 48 kHz) into a sink from a separate process.
std::unique_ptr<BackgroundProcess> playInto(const std::string& sink, const std::vector<float>& samples,
                                            const std::string& fileName)
{
    const std::string path = writeFloatFile(fileName, samples);
    return std::make_unique<BackgroundProcess>("pacat --playback -d " + sink +
                                               " --format=float32le --rate=48000 --channels=1 " + path);
}

// 16-bit little-endian mono PCM of a sine at RATE.
std::vector<std::uint8_t> pcmTone(double frequencyHz, float amplitude, int sampleCount)
{
    const auto samples = sineFrames(frequencyHz, OUT_RATE, amplitude, sampleCount);
    std::vector<std::uint8_t> bytes;
    for (float sample : samples) {
        // Scaled to 16 bits and truncated, then stored low byte first. For example, 0.4 becomes
        // 13106, stored as 0x32 then 0x33.
        const auto value = static_cast<std::int16_t>(sample * 32767.0f);
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    return bytes;
}

// Waits for `frequencyHz` to show up in `heard`, then for half a second more, and returns that
// last half second (empty when the tone never came).
std::vector<float> toneWindow(const SampleLog& heard, double frequencyHz)
{
    // Onset is the tone's amplitude over the latest half second passing 0.1.
    const bool onset = waitUntil(
        [&heard, frequencyHz]() { return toneAmplitude(heard.last(HALF_SECOND), frequencyHz, OUT_RATE) > 0.1; });
    if (!onset) return {};
    // Waiting 12000 + 2400 more samples places the returned window at least 0.1 s after onset was
    // seen, so the tone's rise is not in it.
    const std::size_t target = heard.size() + HALF_SECOND + HALF_SECOND / 5;
    if (!waitUntil([&heard, target]() { return heard.size() >= target; })) return {};
    return heard.last(HALF_SECOND);
}

struct PulseCaptureFixture : ::testing::Test {
    PulseTestConnection pulse;
    std::shared_ptr<SerialQueue> mainQueue = std::make_shared<SerialQueue>("main");
    std::shared_ptr<SerialQueue> tapQueue = std::make_shared<SerialQueue>("norvex.tap");
    std::shared_ptr<SerialQueue> voiceQueue = std::make_shared<SerialQueue>("norvex.voice");
    // pulse is declared before devices, so the connection exists when devices is built.
    PulseAudioDevices devices{pulse.connection};
    SampleLog heard;

    std::shared_ptr<CallTap> startTap()
    {
        auto tap = std::make_shared<CallTap>(std::make_unique<PulseSystemCapture>(pulse.connection), devices, tapQueue,
                                             *mainQueue);
        // Each chunk the tap delivers is appended to heard, which every test reads.
        tap->start([this](std::vector<float> samples) { heard.add(samples); });
        return tap;
    }
};

}  // namespace

TEST_F(PulseCaptureFixture, MicrophoneToneArrivesAt24kHzWithItsFrequencyAndLevel)
{
    NORVEX_REQUIRE(requirePulseAudio);
    MicInput mic(std::make_unique<PulseMicrophoneCapture>(pulse.connection));
    mic.start([this](std::vector<float> samples) { heard.add(samples); });
    // NORVEX_TEST_MIC_FEED, when set, names the sink that feeds the microphone; otherwise mic_feed
    // is used. 48000 * 8 samples are eight seconds of tone.
    const auto player = playInto(std::getenv("NORVEX_TEST_MIC_FEED") ? std::getenv("NORVEX_TEST_MIC_FEED") : "mic_feed",
                                 sineFrames(1000, 48000, 0.5f, 48000 * 8), "mic-tone.raw");
    const auto window = toneWindow(heard, 1000);
    mic.stop();
    ASSERT_EQ(window.size(), HALF_SECOND) << "the tone never arrived";
    EXPECT_NEAR(toneAmplitude(window, 1000, OUT_RATE), 0.5, 0.05);
    // At 24 kHz the tone is at 1000 Hz, not at a neighbouring frequency a wrong rate would give.
    EXPECT_LT(toneAmplitude(window, 1088, OUT_RATE), 0.05);
    EXPECT_LT(toneAmplitude(window, 918, OUT_RATE), 0.05);
    // For a sine of amplitude 0.5 the RMS is 0.5 / √2 ≈ 0.354, so the level is checked as well as
    // the frequency.
    EXPECT_NEAR(rmsOf(window), 0.5 / std::sqrt(2.0), 0.05);
}

TEST_F(PulseCaptureFixture, CallAudioKeepsFlowingInSilence)
{
    NORVEX_REQUIRE(requirePulseAudio);
    auto tap = startTap();
    // Two seconds of audio arrive although nothing plays.
    ASSERT_TRUE(waitUntil([this]() { return heard.size() >= 2 * 24000; }));
    tap->stop();
    // The last second must be near silence, with RMS below 1e-4, and the tap must report at least
    // 48000 raw frames.
    EXPECT_LT(rmsOf(heard.last(24000)), 1e-4);
    EXPECT_GE(tap->rawFrames(), 2 * 24000);
}

TEST_F(PulseCaptureFixture, CallAudioHasOtherProcessesButNotOurVoice)
{
    NORVEX_REQUIRE(requirePulseAudio);
    auto voice = VoicePlayer::create(std::make_unique<PulseVoiceOutput>(pulse.connection), voiceQueue);
    // 24000 * 20 samples are twenty seconds of 300 Hz, so our voice keeps playing through every
    // check below.
    voice->play(pcmTone(300, 0.4f, 24000 * 20), 24000);
    // Our own playback is running before the tap starts, so it must be left out by process.
    ASSERT_TRUE(waitUntil([&voice]() {
        return voice->buffer().recentLevel(0.3, 0.5, JitterBuffer::monotonicNanos(SystemClock::instance())) > 0.1f;
    }));
    auto tap = startTap();
    // The tap must report leaving us out. The other process's 1000 Hz tone must then be present at
    // 0.4, while our 300 Hz stays under 0.01.
    EXPECT_TRUE(tap->excludesSelf());
    const auto other = playInto("speaker", sineFrames(1000, 48000, 0.4f, 48000 * 8), "call-tone.raw");
    const auto window = toneWindow(heard, 1000);
    ASSERT_EQ(window.size(), HALF_SECOND) << "the tone never arrived";
    // Sampled after the window, to show our voice was still playing while the tone was measured.
    const float ourLevel = voice->buffer().recentLevel(0.3, 0.5, JitterBuffer::monotonicNanos(SystemClock::instance()));
    tap->stop();
    voice->stop();
    EXPECT_GT(ourLevel, 0.1f) << "our voice was not playing meanwhile";
    EXPECT_NEAR(toneAmplitude(window, 1000, OUT_RATE), 0.4, 0.05);
    EXPECT_LT(toneAmplitude(window, 300, OUT_RATE), 0.01);
}

TEST_F(PulseCaptureFixture, CallAudioSumsEveryOtherProcess)
{
    NORVEX_REQUIRE(requirePulseAudio);
    auto tap = startTap();
    const auto low = playInto("speaker", sineFrames(700, 48000, 0.2f, 48000 * 8), "low-tone.raw");
    const auto high = playInto("speaker", sineFrames(1300, 48000, 0.3f, 48000 * 8), "high-tone.raw");
    // The 700 Hz window comes first, then the 1300 Hz one, so both processes are playing when the
    // last window is taken; each tone must keep its own level.
    ASSERT_EQ(toneWindow(heard, 700).size(), HALF_SECOND);
    const auto window = toneWindow(heard, 1300);
    tap->stop();
    ASSERT_EQ(window.size(), HALF_SECOND);
    EXPECT_NEAR(toneAmplitude(window, 700, OUT_RATE), 0.2, 0.03);
    EXPECT_NEAR(toneAmplitude(window, 1300, OUT_RATE), 0.3, 0.03);
}

TEST_F(PulseCaptureFixture, VoiceChunksAreHeardOnTheSpeakerInOrder)
{
    NORVEX_REQUIRE(requirePulseAudio);
    // The speaker's monitor, recorded by another process.
    const std::string path = testHome() + "/speaker.raw";
    BackgroundProcess recorder("parec -d speaker.monitor --format=float32le --rate=24000 --channels=1 --raw " + path);
    auto fileSize = [&path]() {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        return file ? static_cast<std::size_t>(file.tellg()) : 0u;
    };
    // More than 4800 floats, 0.2 s at 24 kHz, shows parec is recording before any voice plays.
    ASSERT_TRUE(waitUntil([&]() { return fileSize() > 4800 * sizeof(float); }));

    auto voice = VoicePlayer::create(std::make_unique<PulseVoiceOutput>(pulse.connection), voiceQueue);
    // Three chunks of 9600 samples, 0.4 s each, at 400, 800 and 1200 Hz.
    voice->play(pcmTone(400, 0.4f, 9600), 24000);
    voice->play(pcmTone(800, 0.4f, 9600), 24000);
    voice->play(pcmTone(1200, 0.4f, 9600), 24000);
    voice->buffer().release();

    // Reads the recording in tenths of a second and notes where each tone first leads.
    auto firstLead = [](const std::vector<float>& samples, double frequencyHz) -> long {
        // Windows of 2400 samples are tenths of a second. The result is the index of the first
        // window where the tone passes 0.2, or -1 if none does.
        for (std::size_t at = 0; at + 2400 <= samples.size(); at += 2400) {
            const std::vector<float> window(samples.begin() + static_cast<std::ptrdiff_t>(at),
                                            samples.begin() + static_cast<std::ptrdiff_t>(at + 2400));
            if (toneAmplitude(window, frequencyHz, OUT_RATE) > 0.2) return static_cast<long>(at / 2400);
        }
        return -1;
    };
    std::vector<float> recorded;
    // Rereads the whole file until the last tone, 1200 Hz, has appeared. Each tone's first window
    // must then come strictly after the previous tone's.
    ASSERT_TRUE(waitUntil([&]() {
        std::ifstream file(path, std::ios::binary);
        recorded.assign(fileSize() / sizeof(float), 0.0f);
        file.read(reinterpret_cast<char*>(recorded.data()),
                  static_cast<std::streamsize>(recorded.size() * sizeof(float)));
        return firstLead(recorded, 1200) >= 0;
    }));
    const long first = firstLead(recorded, 400);
    const long second = firstLead(recorded, 800);
    const long third = firstLead(recorded, 1200);
    EXPECT_GE(first, 0);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

// At a low output rate one second holds fewer frames than a playback stream gathers before it is
// mixed; that stream must still be heard whole, and nothing but it.
TEST_F(PulseCaptureFixture, CallAudioFromAVerySlowOutput)
{
    NORVEX_REQUIRE(requirePulseAudio);
    struct SlowDefaultSink {
        // pactl prints the new module's index, kept for unloading. The destructor unloads it and
        // makes speaker the default again, even when an assertion ends the test early.
        std::string module = runCommand("pactl load-module module-null-sink sink_name=slow rate=4000").output;
        bool ok = !module.empty() && runCommand("pactl set-default-sink slow").status == 0;
        ~SlowDefaultSink()
        {
            if (!module.empty()) runCommand("pactl unload-module " + module);
            runCommand("pactl set-default-sink speaker");
        }
    } slow;
    ASSERT_TRUE(slow.ok);
    // Capturing first keeps the sink at its own rate when the tone starts.
    auto tap = startTap();
    // One second of audio, 24000 samples, shows capture is running before the tone starts.
    ASSERT_TRUE(waitUntil([this]() { return heard.size() >= 24000; }));
    // 500 Hz is below 2000 Hz, half the sink's 4000 Hz rate, so the slow sink can carry it.
    const auto player = playInto("slow", sineFrames(500, 48000, 0.4f, 48000 * 8), "slow-tone.raw");
    const auto window = toneWindow(heard, 500);
    tap->stop();
    ASSERT_EQ(window.size(), HALF_SECOND) << "the tone never arrived";
    EXPECT_NEAR(toneAmplitude(window, 500, OUT_RATE), 0.4, 0.05);
    float peak = 0;
    // Any non-finite sample sets the peak to 99 so that it fails. Across all of heard, the peak
    // must stay under 0.5, just above the tone's 0.4.
    for (float sample : heard.all()) peak = std::isfinite(sample) ? std::max(peak, std::fabs(sample)) : 99.0f;
    EXPECT_LT(peak, 0.5f) << "more than the tone was mixed in";
}
