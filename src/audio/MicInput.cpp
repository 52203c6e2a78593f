/*
 * Wraps a microphone capture engine: `start` picks a Resampler for the engine's input format and
 * starts capture in tenth-of-a-second buffers, each converted and handed to the callback. `stop`
 * forwards to the engine, and the destructor calls it.
 */
#include "audio/MicInput.h"

#include "util/Failure.h"
#include "util/Log.h"
#include "util/NumberFormat.h"

#include <stdexcept>

namespace norvex {

MicInput::MicInput(std::unique_ptr<MicrophoneCapture> engine) : engine_(std::move(engine)) {}

MicInput::~MicInput()
{
    stop();
}

void MicInput::start(OnSamples onSamples)
{
    const AudioFormat format = engine_->inputFormat();
    resampler_ = Resampler::from(format);
    if (!resampler_) throw Failure("unsupported microphone format");
    log("microphone: " + formatInt(static_cast<long long>(format.sampleRateHz)) + " Hz × " +
        formatInt(format.channelCount) + (format.discrete ? " (discrete)" : "") +
        ", read with PulseAudio, channels averaged");
    // A tenth of a second per buffer: 48000 Hz gives 4800 frames.
    const int framesPerBuffer = static_cast<int>(format.sampleRateHz / 10);
    // The callback holds a raw pointer; `resampler_` is a member, and the destructor stops capture
    // in its body, before members are destroyed.
    Resampler* resampler = resampler_.get();
    auto failure =
        engine_->start(format, framesPerBuffer,
                       [resampler, onSamples = std::move(onSamples)](const AudioBufferView& buffer, CaptureTimeNs) {
                           onSamples(resampler->convert(buffer));
                       });
    if (failure) throw std::runtime_error(*failure);
}

void MicInput::stop()
{
    engine_->stop();
}

}  // namespace norvex
