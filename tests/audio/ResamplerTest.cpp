#include "audio/Resampler.h"
#include "support/AudioTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace norvex;
using norvex::test::rmsOf;
using norvex::test::sineFrames;

namespace {

std::vector<float> convertInterleaved(Resampler& resampler, const std::vector<float>& samples, int channels)
{
    const int frames = static_cast<int>(samples.size()) / channels;
    return resampler.convert(AudioBufferView::interleavedBlock(samples.data(), frames, channels));
}

}  // namespace

TEST(ResamplerTest, SelfCheckPasses)
{
    EXPECT_TRUE(Resampler::selfCheck());
}

TEST(ResamplerTest, RefusesFormatsItCannotConvert)
{
    const AudioFormat refused[] = {
        {48000, 2, SampleType::Int16, true, false},
        {48000, 2, SampleType::Int32, true, false},
        {0, 2, SampleType::Float32, true, false},
        {48000, 0, SampleType::Float32, true, false},
    };
    for (const auto& format : refused) {
        EXPECT_EQ(Resampler::from(format), nullptr) << format.sampleRateHz << " Hz × " << format.channelCount;
    }
}

TEST(ResamplerTest, EmptyBufferGivesNothing)
{
    auto resampler = Resampler::from({48000, 1, SampleType::Float32, true, false});
    ASSERT_NE(resampler, nullptr);
    EXPECT_TRUE(resampler->convert(AudioBufferView::interleavedBlock(nullptr, 0, 1)).empty());
    const float one = 0.5f;
    EXPECT_TRUE(resampler->convert(AudioBufferView::interleavedBlock(&one, 0, 1)).empty());
}

// Cutting a stream into odd buffers must give the same samples as converting it in one piece.
TEST(ResamplerTest, BufferSeamsMatchOneShotConversion)
{
    const AudioFormat format{48000, 2, SampleType::Float32, true, false};
    const auto signal = sineFrames(460, 48000, 0.5f, 48000, 2);
    auto whole = Resampler::from(format);
    auto pieces = Resampler::from(format);
    const auto expected = convertInterleaved(*whole, signal, 2);

    std::vector<float> joined;
    const int sizes[] = {4800, 1, 333, 4410, 97, 2048};
    std::size_t at = 0;
    for (int i = 0; at < signal.size(); ++i) {
        const std::size_t floats =
            std::min<std::size_t>(static_cast<std::size_t>(sizes[i % 6]) * 2, signal.size() - at);
        const std::vector<float> piece(signal.begin() + static_cast<std::ptrdiff_t>(at),
                                       signal.begin() + static_cast<std::ptrdiff_t>(at + floats));
        const auto out = convertInterleaved(*pieces, piece, 2);
        joined.insert(joined.end(), out.begin(), out.end());
        at += floats;
    }
    const std::size_t common = std::min(joined.size(), expected.size());
    ASSERT_GT(common, 23000u);
    float worst = 0;
    for (std::size_t i = 0; i < common; ++i) worst = std::max(worst, std::fabs(joined[i] - expected[i]));
    EXPECT_LT(worst, 1e-4f);
}

// Output lengths vary per buffer, but over many buffers they add up to the ratio without drift.
TEST(ResamplerTest, OutputLengthDoesNotDrift)
{
    struct Case {
        double rateHz;
        int framesPerBuffer;
    };
    for (const Case& shape : {Case{44100, 4410}, Case{48000, 4096}, Case{24000, 2400}, Case{16000, 160}}) {
        auto resampler = Resampler::from({shape.rateHz, 1, SampleType::Float32, true, false});
        ASSERT_NE(resampler, nullptr);
        long long frames = 0;
        long long produced = 0;
        for (int i = 0; i < 600; ++i) {
            const auto buffer = sineFrames(300, shape.rateHz, 0.3f, shape.framesPerBuffer, 1, frames);
            frames += shape.framesPerBuffer;
            produced += static_cast<long long>(convertInterleaved(*resampler, buffer, 1).size());
        }
        const double expected = static_cast<double>(frames) * 24000.0 / shape.rateHz;
        // Only the filter's delay may be missing, never a growing share.
        EXPECT_LE(static_cast<double>(produced), expected + 1) << shape.rateHz;
        EXPECT_GT(static_cast<double>(produced), expected - 1000) << shape.rateHz;
    }
}

// Three channels, one silent and two equal: the result is two thirds of the channel signal,
// whether the channels come interleaved (with padding between frames) or in blocks of their own.
TEST(ResamplerTest, AveragesChannelsOfInterleavedAndPlanarInput)
{
    constexpr int FRAMES = 24000;
    const auto tone = sineFrames(1000, 24000, 0.3f, FRAMES);
    const std::vector<float> silence(FRAMES, 0.0f);

    std::vector<float> padded(static_cast<std::size_t>(FRAMES) * 4, 7.0f);
    for (int i = 0; i < FRAMES; ++i) {
        padded[static_cast<std::size_t>(i) * 4] = 0.0f;
        padded[static_cast<std::size_t>(i) * 4 + 1] = tone[static_cast<std::size_t>(i)];
        padded[static_cast<std::size_t>(i) * 4 + 2] = tone[static_cast<std::size_t>(i)];
    }
    AudioBufferView interleaved;
    interleaved.frameCount = FRAMES;
    interleaved.channelCount = 3;
    interleaved.interleaved = true;
    interleaved.interleavedData = padded.data();
    interleaved.strideFloats = 4;

    AudioBufferView planar;
    planar.frameCount = FRAMES;
    planar.channelCount = 3;
    planar.interleaved = false;
    planar.planes = {tone.data(), silence.data(), tone.data()};

    for (const AudioBufferView* view : {&interleaved, &planar}) {
        auto resampler = Resampler::from({24000, 3, SampleType::Float32, view->interleaved, true});
        ASSERT_NE(resampler, nullptr);
        const auto out = resampler->convert(*view);
        ASSERT_GT(out.size(), 20000u);
        EXPECT_NEAR(rmsOf(out, 2000), rmsOf(tone) * 2.0 / 3.0, 0.005) << (view->interleaved ? "interleaved" : "planar");
    }
}

TEST(ResamplerTest, SameRateKeepsLengthAndLevel)
{
    auto resampler = Resampler::from({24000, 1, SampleType::Float32, true, false});
    ASSERT_NE(resampler, nullptr);
    std::vector<float> out;
    for (int i = 0; i < 10; ++i) {
        const auto buffer = sineFrames(440, 24000, 0.2f, 2400, 1, 2400LL * i);
        const auto piece = convertInterleaved(*resampler, buffer, 1);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    EXPECT_NEAR(static_cast<double>(out.size()), 24000.0, 600.0);
    EXPECT_NEAR(rmsOf(out, 2400), 0.2 / std::sqrt(2.0), 0.005);
}
