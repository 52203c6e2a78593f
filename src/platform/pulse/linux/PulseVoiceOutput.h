#pragma once

#include "platform/pulse/VoiceOutput.h"

#include <memory>

struct pa_stream;

namespace norvex {

class PulseConnection;

// A float playback stream on the default sink that asks its render callback for every block.
class PulseVoiceOutput final : public VoiceOutput {
public:
    explicit PulseVoiceOutput(std::shared_ptr<PulseConnection> connection);
    ~PulseVoiceOutput() override;

    void attach(const AudioFormat& format, Render render) override;
    bool isRunning() override;
    std::optional<std::string> start() override;
    void stop() override;
    void setOnConfigurationChange(std::function<void()> onChange) override;

private:
    // Pulse thread, lock held.
    void onWritable(std::size_t byteCount);
    void configurationChanged();
    void releaseStream();

    std::shared_ptr<PulseConnection> connection_;
    AudioFormat format_;
    Render render_;
    std::function<void()> onChange_;
    pa_stream* stream_ = nullptr;
    bool played_ = false;  // stream_ reached the ready state
    int listenerId_ = 0;
};

}  // namespace norvex
