/*
 * Tests MicInput against a fake capture device. make() builds a FakeMicrophoneCapture with the
 * given format, keeps a raw pointer to it and moves ownership into a new MicInput. start() then
 * collects every sample vector the input delivers. Each test checks one of these: the format line
 * logged on start, the buffer size asked of the capture, the converted buffers, or how an
 * unsupported format and capture errors surface.
 */
#include "audio/MicInput.h"
#include "support/AudioTestKit.h"
#include "support/LogFileText.h"
#include "support/FakeMicrophoneCapture.h"
#include "util/Failure.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace norvex;
using norvex::test::FakeMicrophoneCapture;
using norvex::test::logFileText;

namespace {

struct MicInputFixture : ::testing::Test {
    // Non-owning: the capture belongs to mic, so this pointer is valid only until the next make()
    // replaces mic.
    FakeMicrophoneCapture* fake = nullptr;
    std::unique_ptr<MicInput> mic;
    std::vector<std::vector<float>> delivered;

    void make(const AudioFormat& format)
    {
        auto capture = std::make_unique<FakeMicrophoneCapture>();
        capture->format = format;
        // Taken before the move, since capture is null afterwards.
        fake = capture.get();
        mic = std::make_unique<MicInput>(std::move(capture));
    }
    void start()
    {
        mic->start([this](std::vector<float> samples) { delivered.push_back(std::move(samples)); });
    }
};

}  // namespace

TEST_F(MicInputFixture, LogsTheFormatAndDeliversConvertedTenthSeconds)
{
    struct Case {
        AudioFormat format;
        int framesPerBuffer;
        std::string line;
    };
    // framesPerBuffer is a tenth of a second of input frames, e.g. 48000 / 10 = 4800 and 44100 /
    // 10 = 4410. Only the third case sets the last format flag, and only its line says (discrete).
    const Case cases[] = {
        {{48000, 2, SampleType::Float32, true, false},
         4800,
         "microphone: 48000 Hz × 2, read with PulseAudio, channels averaged\n"},
        {{44100, 1, SampleType::Float32, true, false},
         4410,
         "microphone: 44100 Hz × 1, read with PulseAudio, channels averaged\n"},
        {{48000, 3, SampleType::Float32, true, true},
         4800,
         "microphone: 48000 Hz × 3 (discrete), read with PulseAudio, channels averaged\n"},
    };
    for (const Case& shape : cases) {
        delivered.clear();
        make(shape.format);
        // Only the text logged from here on is compared.
        const std::size_t before = logFileText().size();
        start();
        EXPECT_EQ(logFileText().substr(before + 21), shape.line);
        EXPECT_EQ(fake->framesPerBuffer, shape.framesPerBuffer);
        const int channels = shape.format.channelCount;
        for (int i = 0; i < 2; ++i) {
            // Each buffer continues the sine from the frame where the previous one ended.
            fake->deliver(norvex::test::sineFrames(500, shape.format.sampleRateHz, 0.25f, shape.framesPerBuffer,
                                                   channels, static_cast<long long>(i) * shape.framesPerBuffer));
        }
        // An empty delivery still reaches the callback, as the empty third vector.
        fake->deliver({});
        ASSERT_EQ(delivered.size(), 3u);
        // The first buffer is short by the converter's delay; later ones carry a tenth of a second.
        EXPECT_GT(delivered[0].size(), 1200u);
        // About 2400 samples for a tenth of a second, whatever the input rate or channel count.
        EXPECT_NEAR(static_cast<double>(delivered[1].size()), 2400.0, 100.0);
        EXPECT_TRUE(delivered[2].empty());
        mic->stop();
        EXPECT_TRUE(fake->stopped);
    }
}

TEST_F(MicInputFixture, UnsupportedFormatFailsBeforeLogging)
{
    make({48000, 2, SampleType::Int16, true, false});
    const std::string before = logFileText();
    try {
        start();
        FAIL() << "started";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.description(), "unsupported microphone format");
    }
    // The rejection comes before the format line is written and before capture starts.
    EXPECT_EQ(logFileText(), before);
    EXPECT_FALSE(fake->started);
}

TEST_F(MicInputFixture, PassesOnTheServersReasons)
{
    make({48000, 1, SampleType::Float32, true, false});
    fake->unreadable = "PulseAudio is not reachable (Connection refused)";
    EXPECT_THROW(
        {
            try {
                start();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "PulseAudio is not reachable (Connection refused)");
                // Rethrown so EXPECT_THROW also sees the exception's type.
                throw;
            }
        },
        std::runtime_error);

    make({48000, 1, SampleType::Float32, true, false});
    fake->startFailure = "could not record from PulseAudio (No such entity)";
    const std::size_t before = logFileText().size();
    EXPECT_THROW(start(), std::runtime_error);
    // The format line comes before the start is tried.
    EXPECT_NE(logFileText().find("microphone: 48000 Hz × 1", before), std::string::npos);
}
