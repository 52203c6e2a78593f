/*
 * Converts float audio of any positive sample rate and channel count to mono at RATE using
 * libsoxr. Each buffer's channels are averaged into one, appended to input left over from the
 * previous call, and passed through a single converter that keeps its filter state across calls. A
 * Resampler is made only through from(), which rejects formats it cannot handle, and it owns its
 * converter until destruction. selfCheck() converts a 0.1-amplitude sine in three layouts and
 * requires each output peak to stay near 0.1.
 */
#include "audio/Resampler.h"

#include "util/NumberFormat.h"
#include "util/ProcessConstants.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace norvex {

std::unique_ptr<Resampler> Resampler::from(const AudioFormat& input)
{
    if (input.sampleType != SampleType::Float32) return nullptr;
    // Writing !(rate > 0) also rejects NaN, which fails every ordered comparison.
    if (!(input.sampleRateHz > 0) || !std::isfinite(input.sampleRateHz) || input.channelCount < 1) return nullptr;
    soxr_error_t error = nullptr;
    // One channel: the channels are averaged before conversion. Default quality, float in and out.
    soxr_t converter = soxr_create(input.sampleRateHz, RATE, 1, &error, nullptr, nullptr, nullptr);
    if (error || !converter) return nullptr;
    return std::unique_ptr<Resampler>(new Resampler(input.sampleRateHz, converter));
}

// Takes ownership of the converter; the destructor frees it with soxr_delete().
Resampler::Resampler(double inputRateHz, soxr* converter) : inputRateHz_(inputRateHz), converter_(converter) {}

Resampler::~Resampler()
{
    soxr_delete(converter_);
}

std::vector<float> Resampler::convert(const AudioBufferView& buffer)
{
    const int frames = buffer.frameCount;
    const int channels = buffer.channelCount;
    if (frames <= 0 || channels <= 0 || !buffer.hasData()) return {};
    // Planar input needs one plane per channel; with fewer, the loop below would index past
    // planes.
    if (!buffer.interleaved && static_cast<int>(buffer.planes.size()) < channels) return {};
    // Input the converter did not take last time stays at the front of mono_ and is converted
    // first.
    const std::size_t carried = mono_.size();
    mono_.resize(carried + static_cast<std::size_t>(frames));
    float* averaged = mono_.data() + carried;
    for (int i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < channels; ++j) {
            // Interleaved frames start strideFloats apart, so a stride larger than the channel
            // count skips the extra values. Planar samples are read from plane j at index i.
            sum += buffer.interleaved ? buffer.interleavedData[static_cast<std::size_t>(buffer.strideFloats) * i + j]
                                      : buffer.planes[static_cast<std::size_t>(j)][i];
        }
        averaged[i] = sum / static_cast<float>(channels);
    }
    // Output room is the input size scaled by the rate ratio, plus 64 samples of slack: 4800
    // samples at 48000 Hz give 4800 × RATE / 48000 + 64.
    const auto capacity = static_cast<std::size_t>(static_cast<double>(mono_.size()) * RATE / inputRateHz_) + 64;
    std::vector<float> out(capacity);
    std::size_t used = 0;
    std::size_t written = 0;
    // Never signals the end of input: the filter's tail and phase stay for the next buffer.
    const soxr_error_t error =
        soxr_process(converter_, mono_.data(), mono_.size(), &used, out.data(), out.size(), &written);
    if (error) {
        // On error, this call's samples are dropped and only the input carried from earlier calls
        // is kept.
        mono_.resize(carried);
        return {};
    }
    // Only the consumed prefix is removed; the rest waits for the next call.
    mono_.erase(mono_.begin(), mono_.begin() + static_cast<std::ptrdiff_t>(std::min(used, mono_.size())));
    out.resize(written);
    return out;
}

namespace {

// The peak of one converted 4800-frame sine buffer; -1 when no converter can be made.
float sinePeak(const AudioFormat& format)
{
    auto resampler = Resampler::from(format);
    if (!resampler) return -1;
    constexpr int FRAMES = 4800;
    const int channels = format.channelCount;
    // The same sine is written to every channel, so averaging the channels keeps its 0.1
    // amplitude.
    std::vector<float> samples(static_cast<std::size_t>(FRAMES) * channels);
    AudioBufferView view;
    view.frameCount = FRAMES;
    view.channelCount = channels;
    view.interleaved = format.interleaved;
    for (int i = 0; i < FRAMES; ++i) {
        const float value = std::sin(static_cast<float>(0.06 * i)) * 0.1f;
        for (int j = 0; j < channels; ++j) {
            // Interleaved layout places frame i's channels side by side; planar layout stores each
            // channel as a contiguous run of FRAMES samples.
            const std::size_t at = format.interleaved ? static_cast<std::size_t>(i) * channels + j
                                                      : static_cast<std::size_t>(j) * FRAMES + i;
            samples[at] = value;
        }
    }
    if (format.interleaved) {
        view.interleavedData = samples.data();
        view.strideFloats = channels;
    } else {
        for (int j = 0; j < channels; ++j) view.planes.push_back(samples.data() + static_cast<std::size_t>(j) * FRAMES);
    }
    float peak = 0;
    for (float sample : resampler->convert(view)) peak = std::max(peak, std::fabs(sample));
    return peak;
}

}  // namespace

bool Resampler::selfCheck()
{
    const float peaks[] = {
        sinePeak(AudioFormat{48000, 3, SampleType::Float32, false, true}),
        sinePeak(AudioFormat{48000, 2, SampleType::Float32, true, false}),
        sinePeak(AudioFormat{44100, 1, SampleType::Float32, false, false}),
    };
    const bool passed =
        std::all_of(std::begin(peaks), std::end(peaks), [](float peak) { return peak > 0.08f && peak < 0.12f; });
    if (!passed) {
        std::string line = "FAIL resampler peaks (3ch discrete, stereo interleaved, mono): [";
        for (std::size_t i = 0; i < std::size(peaks); ++i) line += (i ? ", " : "") + shortestFloat(peaks[i]);
        std::printf("%s]\n", line.c_str());
        std::fflush(stdout);
    }
    return passed;
}

}  // namespace norvex
