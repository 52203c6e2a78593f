// Captures the microphone and the call audio at real time (60 s unless the first argument says
// otherwise) while tones play into both, and prints this process's CPU time per second of audio
// and its peak memory, one figure per line. Needs PULSE_SERVER (scripts/services.sh).
#include "audio/CallTap.h"
#include "audio/MicInput.h"
#include "platform/pulse/linux/PulseAudioDevices.h"
#include "platform/pulse/linux/PulseConnection.h"
#include "platform/pulse/linux/PulseMicrophoneCapture.h"
#include "platform/pulse/linux/PulseSystemCapture.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"
#include "util/SerialQueue.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

using namespace norvex;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A 440 Hz tone as raw 48 kHz float, in a temporary file.
std::string writeTone(int seconds)
{
    std::string path = test::testHome() + "/tone-XXXXXX";
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0) return {};
    std::FILE* file = fdopen(descriptor, "wb");
    for (long i = 0; i < 48000L * seconds; ++i) {
        const float sample =
            0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000.0));
        std::fwrite(&sample, sizeof sample, 1, file);
    }
    std::fclose(file);
    return path;
}

// Played by a separate process, so it counts as another program's sound.
void playTone(const std::string& sink, const std::string& path)
{
    const std::string command =
        "pacat -d " + sink + " --format=float32le --rate=48000 --channels=1 " + path + " >/dev/null 2>&1 &";
    (void)std::system(command.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 60;
    if (!std::getenv("PULSE_SERVER")) {
        std::fprintf(stderr, "capture bench: start scripts/services.sh and source its env first\n");
        return 1;
    }
    QCoreApplication application(argc, argv);
    setProcessConstants({});
    auto retryQueue = std::make_shared<SerialQueue>("norvex.pulse-retry");
    auto mainQueue = std::make_shared<SerialQueue>("main");
    auto connection = PulseConnection::create(retryQueue);
    PulseAudioDevices devices(connection);

    std::atomic<long long> micSamples{0};
    std::atomic<long long> callSamples{0};
    MicInput mic(std::make_unique<PulseMicrophoneCapture>(connection));
    auto tap = std::make_shared<CallTap>(std::make_unique<PulseSystemCapture>(connection), devices,
                                         std::make_shared<SerialQueue>("norvex.tap"), *mainQueue);
    const std::string tone = writeTone(seconds + 5);
    playTone("mic_feed", tone);
    playTone("speaker", tone);
    const double cpuBefore = cpuSeconds();
    mic.start([&micSamples](std::vector<float> samples) { micSamples += static_cast<long long>(samples.size()); });
    tap->start([&callSamples](std::vector<float> samples) { callSamples += static_cast<long long>(samples.size()); });
    // The start (connection, converter set-up) is counted apart from the steady capture.
    constexpr int WARM_UP_S = 2;
    std::this_thread::sleep_for(std::chrono::seconds(WARM_UP_S));
    const double cpuWarm = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds - WARM_UP_S));
    tap->stop();
    mic.stop();
    const double cpu = cpuSeconds() - cpuBefore;
    const double steady = (cpuSeconds() - cpuWarm) / (seconds - WARM_UP_S);
    std::remove(tone.c_str());

    std::printf("capture_seconds %d\n", seconds);
    std::printf("mic_samples_per_second %.0f\n", static_cast<double>(micSamples.load()) / seconds);
    std::printf("call_samples_per_second %.0f\n", static_cast<double>(callSamples.load()) / seconds);
    std::printf("cpu_ms_per_audio_second %.3f\n", cpu * 1000.0 / seconds);
    std::printf("cpu_percent_of_one_core %.3f\n", cpu * 100.0 / seconds);
    std::printf("steady_cpu_ms_per_audio_second %.3f\n", steady * 1000.0);
    std::printf("steady_cpu_percent_of_one_core %.3f\n", steady * 100.0);
    std::printf("peak_rss_kib %ld\n", peakKib());
    return 0;
}
