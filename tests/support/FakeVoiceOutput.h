#pragma once

#include "platform/pulse/VoiceOutput.h"

#include <vector>

namespace norvex::test {

// An output that renders only when the test pulls, and records what it pulled.
class FakeVoiceOutput final : public VoiceOutput {
public:
    std::optional<std::string> startFailure;
    int attachCount = 0;
    int startCount = 0;
    int stopCount = 0;
    bool running = false;
    AudioFormat format;
    // Runs as the output goes away, as a render under way while a real stream is torn down would.
    std::function<void(FakeVoiceOutput&)> whenDestroyed;

    ~FakeVoiceOutput() override
    {
        if (whenDestroyed) whenDestroyed(*this);
    }

    void attach(const AudioFormat& attachedFormat, Render render) override
    {
        ++attachCount;
        format = attachedFormat;
        render_ = std::move(render);
    }
    bool isRunning() override { return running; }
    std::optional<std::string> start() override
    {
        ++startCount;
        if (startFailure) return startFailure;
        running = true;
        return std::nullopt;
    }
    void stop() override
    {
        ++stopCount;
        running = false;
    }
    void setOnConfigurationChange(std::function<void()> onChange) override { onChange_ = std::move(onChange); }

    // Renders `frameCount` frames as the output thread would.
    std::vector<float> pull(int frameCount)
    {
        std::vector<float> out(static_cast<std::size_t>(frameCount), -9.0f);
        if (render_) render_(out.data(), frameCount);
        return out;
    }
    void fireConfigurationChange()
    {
        if (onChange_) onChange_();
    }

private:
    Render render_;
    std::function<void()> onChange_;
};

}  // namespace norvex::test
