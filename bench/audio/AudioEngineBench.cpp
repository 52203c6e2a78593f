// Figures of the audio engine, one per line: the mixer's per-frame work over an hour of synthetic
// two-sided audio (driven without the real-time clock), and a pre-roll held at its 300 s cap.
#include "audio/FrameSink.h"
#include "audio/Mixer.h"
#include "audio/NoiseGenerator.h"
#include "audio/PreRollBuffer.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace norvex;

namespace {

// Runs posted work at once and keeps the repeating work for the benchmark to call: the mixer's
// frame clock without waiting for real time.
class InlineScheduler final : public Scheduler {
public:
    std::function<void()> repeating;

    void post(std::function<void()> work) override { work(); }
    TimerHandle after(Millis, std::function<void()>) override { return TimerHandle::make(); }
    TimerHandle every(Millis, Millis, Millis, std::function<void()> work) override
    {
        repeating = std::move(work);
        return TimerHandle::make();
    }
    void sync(std::function<void()> work) override { work(); }
    bool isCurrent() const override { return false; }
    std::string name() const override { return "inline"; }
};

// A kibibyte figure of /proc/self/status, e.g. "VmHWM:" (peak resident memory) or "VmRSS:".
long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

void preRollAtCap()
{
    const long rssBeforeKiB = statusKiB("VmRSS:");
    auto buffer = PreRollBuffer::create(std::make_shared<InlineScheduler>(), std::make_shared<SystemClock>());
    buffer->begin();
    const Bytes frame(static_cast<size_t>(FRAME) * 2, 0x55);
    const auto start = std::chrono::system_clock::now();
    // 400 s of frames: the oldest 100 s fall to the cap.
    for (int i = 0; i < 5000; ++i) buffer->add(frame, start + std::chrono::milliseconds(80 * i));
    const auto held = buffer->held();
    const long rssAfterKiB = statusKiB("VmRSS:");
    std::printf("pre-roll held at the 300 s cap: %lld bytes\n", static_cast<long long>(held.bytes));
    std::printf("pre-roll resident growth: %ld KiB (%.3f of the held bytes)\n", rssAfterKiB - rssBeforeKiB,
                static_cast<double>(rssAfterKiB - rssBeforeKiB) * 1024.0 / static_cast<double>(held.bytes));
    std::printf("peak memory of the process: %ld KiB\n", statusKiB("VmHWM:"));
    buffer->discard("benchmark");
}

void mixerHour()
{
    constexpr int kFrames = 3600 * 1000 / 80;
    constexpr int kPoolFrames = 64;
    const auto frameLength = static_cast<size_t>(FRAME);

    // Call: continuous talk; microphone: its echo plus the owner speaking every other ten seconds.
    NoiseGenerator noise(42);
    std::vector<std::vector<float>> callPool(kPoolFrames, std::vector<float>(frameLength));
    std::vector<std::vector<float>> micPool(kPoolFrames, std::vector<float>(frameLength));
    for (int f = 0; f < kPoolFrames; ++f) {
        noise.fill(callPool[f], 0.1f);
        for (size_t i = 0; i < frameLength; ++i) micPool[f][i] = 0.15f * callPool[f][i] + noise.next(0.3f);
    }
    std::vector<float> echoOnly(frameLength);

    auto clock = std::make_shared<InlineScheduler>();
    auto mixer = Mixer::create(clock, std::make_shared<SystemClock>());
    long long checksum = 0;
    int edges = 0;
    mixer->setCallbacks({
        [&checksum](const Bytes& frame) { checksum += frame[0]; },
        [&edges](bool, Mixer::WallTime) { ++edges; },
        nullptr,
        [] { return 0.0f; },
    });
    mixer->start();

    const auto begin = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        const auto& call = callPool[f % kPoolFrames];
        const bool ownerSpeaks = (f / 125) % 2 == 0;
        if (!ownerSpeaks) {
            const auto& previous = callPool[(f + kPoolFrames - 1) % kPoolFrames];
            for (size_t i = 0; i < frameLength; ++i) echoOnly[i] = 0.15f * previous[i];
        }
        mixer->pushCall(call);
        mixer->pushMic(ownerSpeaks ? micPool[f % kPoolFrames] : echoOnly);
        clock->repeating();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    mixer->stop();

    const double audioSeconds = kFrames * 0.08;
    std::printf("mixer per-frame work, one hour of two-sided audio: %.2f us per 80 ms frame\n",
                seconds / kFrames * 1e6);
    std::printf("mixer real-time factor on one core: %.0fx\n", audioSeconds / seconds);
    std::printf("mixer owner-speech edges in the hour: %d (checksum %lld)\n", edges, checksum);
}

}  // namespace

int main()
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    setProcessConstants({});
    preRollAtCap();
    mixerHour();
    return 0;
}
