#include "audio/VoicePlayer.h"
#include "support/AudioTestKit.h"
#include "support/FakeAudioDevices.h"
#include "support/FakeVoiceOutput.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

struct VoicePlayerFixture : ::testing::Test {
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<ManualScheduler> queue = std::make_shared<ManualScheduler>(time, "norvex.voice");
    FakeVoiceOutput* output = nullptr;
    std::shared_ptr<VoicePlayer> player;
    int started = 0;

    VoicePlayerFixture()
    {
        auto engine = std::make_unique<FakeVoiceOutput>();
        output = engine.get();
        player = VoicePlayer::create(std::move(engine), queue);
        player->onStarted = [this]() { ++started; };
    }
    void play(std::vector<std::uint8_t> bytes, int rateHz = 24000)
    {
        player->play(bytes, rateHz);
        time->runUntilIdle();
    }
};

}  // namespace

TEST_F(VoicePlayerFixture, SkipsOtherRatesWithALogLine)
{
    const std::size_t before = logFileText().size();
    play({0x00, 0x40}, 16000);
    EXPECT_EQ(logFileText().substr(before + 21), "voice: skipped audio at 16000 Hz (24000 expected)\n");
    EXPECT_EQ(output->startCount, 0);
    EXPECT_EQ(output->attachCount, 0);
}

TEST_F(VoicePlayerFixture, ConvertsLittleEndianSamplesAndIgnoresAnOddByte)
{
    play({0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x12});
    player->buffer().release();
    const auto out = output->pull(4);
    EXPECT_EQ(output->format, (AudioFormat{24000, 1, SampleType::Float32, false, false}));
    EXPECT_EQ(out, (std::vector<float>{-1.0f, 32767.0f / 32768.0f, 0.5f, 0.0f}));
}

TEST_F(VoicePlayerFixture, StartsOnceAndAgainAfterStop)
{
    const std::size_t before = logFileText().size();
    play({});
    play({0x01, 0x00});
    EXPECT_EQ(output->attachCount, 1);
    EXPECT_EQ(output->startCount, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(logFileText().substr(before + 21), "voice: playing on the default output\n");

    play(std::vector<std::uint8_t>(2 * 3000, 0x10));
    player->stop();
    // The queue is emptied at once, the output stops on the player's queue.
    EXPECT_EQ(output->pull(100), std::vector<float>(100, 0.0f));
    EXPECT_EQ(output->stopCount, 0);
    time->runUntilIdle();
    EXPECT_EQ(output->stopCount, 1);

    play({0x01});
    EXPECT_EQ(output->startCount, 2);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(output->attachCount, 1);
}

TEST_F(VoicePlayerFixture, AFailedStartIsLoggedAndTriedAgainByTheNextChunk)
{
    output->startFailure = "PulseAudio is not reachable (Connection refused)";
    const std::size_t before = logFileText().size();
    play({0x01, 0x00});
    EXPECT_EQ(logFileText().substr(before + 21),
              "voice: could not start playback: PulseAudio is not reachable (Connection refused)\n");
    EXPECT_EQ(started, 0);
    output->startFailure.reset();
    play({0x01, 0x00});
    EXPECT_EQ(started, 1);
}

TEST_F(VoicePlayerFixture, RestartsQuietlyAfterAConfigurationChange)
{
    output->fireConfigurationChange();
    time->runUntilIdle();
    EXPECT_EQ(output->startCount, 0);  // nothing attached yet

    play({0x01, 0x00});
    output->running = false;
    const std::size_t before = logFileText().size();
    output->fireConfigurationChange();
    time->runUntilIdle();
    EXPECT_EQ(output->startCount, 2);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(logFileText().size(), before);

    // Work still queued when the player goes is dropped.
    player->play(std::vector<std::uint8_t>{0x01, 0x00}, 24000);
    output->running = false;
    player.reset();
    output = nullptr;
    time->runUntilIdle();
}

TEST_F(VoicePlayerFixture, SpeechBeyondTheBoundIsDroppedWithOneLogLinePerStreakAndWhatWaitsPlays)
{
    const int rateHz = 24000;
    const auto speech = [](int seconds) { return std::vector<std::uint8_t>(2 * std::size_t(seconds) * rateHz, 0x40); };
    const std::string dropLine =
        "voice: more than 60 s of speech waits to be played; what comes beyond it is dropped "
        "until a chunk fits again";
    const auto dropLines = [&dropLine](const std::string& log) {
        int count = 0;
        for (size_t at = log.find(dropLine); at != std::string::npos; at = log.find(dropLine, at + 1)) ++count;
        return count;
    };
    const LogTail log;
    play(speech(40));
    play(speech(40));  // half of it fits
    play(speech(40));  // none of it
    play(speech(1));
    EXPECT_EQ(dropLines(log.added()), 1) << log.added();

    // The bound waits and plays whole, then nothing more.
    const std::vector<float> waited = output->pull(VoicePlayer::kMaxWaitingSeconds * rateHz);
    EXPECT_TRUE(std::all_of(waited.begin(), waited.end(), [](float sample) { return sample != 0.0f; }));
    EXPECT_EQ(output->pull(100), std::vector<float>(100, 0.0f));
    EXPECT_EQ(output->startCount, 1);

    // A chunk that fits ends the streak; the next flood is told again.
    play(speech(1));
    EXPECT_EQ(dropLines(log.added()), 1);
    play(speech(61));
    EXPECT_EQ(dropLines(log.added()), 2);
}

TEST(VoicePlayerLifetimeTest, TheOutputGoesBeforeTheBufferItPullsFrom)
{
    auto time = std::make_shared<VirtualTime>();
    auto queue = std::make_shared<ManualScheduler>(time, "norvex.voice");
    auto engine = std::make_unique<FakeVoiceOutput>();
    std::vector<float> renderedLast;
    engine->whenDestroyed = [&renderedLast](FakeVoiceOutput& output) { renderedLast = output.pull(2); };
    auto player = VoicePlayer::create(std::move(engine), queue);
    player->play(std::vector<std::uint8_t>{0x00, 0x40, 0x00, 0x40}, 24000);
    time->runUntilIdle();
    player->buffer().release();

    player.reset();
    EXPECT_EQ(renderedLast, (std::vector<float>{0.5f, 0.5f}));
}

TEST(VoicePlayerDevicesTest, RecognisesTheVirtualMicrophone)
{
    struct Case {
        AudioDevice device;
        bool installed;
    };
    const Case cases[] = {
        {{"Norvex Microphone", "alsa_input.x"}, true},
        {{"NORVEX", "x"}, true},
        {{"norvex tap", "b3a1"}, false},
        {{"Norvex Tap 2", "b3a1"}, false},
        {{"speaker", "norvex_virtual_mic"}, true},
        {{"speaker", "norvex tap"}, false},
        {{"speaker", "Norvex Tap"}, true},
        {{"speaker", "norvex tap.monitor"}, true},
        {{"Built-in Audio", "alsa_output.pci"}, false},
        {{"", ""}, false},
    };
    for (const Case& shape : cases) {
        FakeAudioDevices devices;
        devices.deviceList = std::vector<AudioDevice>{{"speaker", "speaker"}, shape.device};
        EXPECT_EQ(VoicePlayer::virtualMicInstalled(devices), shape.installed)
            << shape.device.name << " / " << shape.device.uid;
    }
    FakeAudioDevices unreadable;
    unreadable.deviceList.reset();
    EXPECT_FALSE(VoicePlayer::virtualMicInstalled(unreadable));
}

TEST(VoicePlayerDevicesTest, OwnProcessIsWhatTheServerKnows)
{
    FakeAudioDevices devices;
    EXPECT_EQ(VoicePlayer::ownProcess(devices), std::nullopt);
    devices.ownProcess = 77;
    EXPECT_EQ(VoicePlayer::ownProcess(devices), 77);
}
