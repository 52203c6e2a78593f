/*
 * Checks audio capture over PulseAudio. The microphone starts first and its samples are discarded.
 * After the probe delay, the system-output tap starts, and for ten seconds each second's raw
 * frames, delivered samples and peak are logged. All waiting goes through runMainLoop, so work
 * queued on the main queue keeps running while the probe pauses. The tap's callback adds to a
 * TapTally under its mutex, and the loop reads and clears that tally once a second.
 */
#include "app/ProbeMode.h"

#include "app/CommandLine.h"
#include "audio/CallTap.h"
#include "audio/MicInput.h"
#include "platform/pulse/linux/PulseAudioDevices.h"
#include "platform/pulse/linux/PulseConnection.h"
#include "platform/pulse/linux/PulseMicrophoneCapture.h"
#include "platform/pulse/linux/PulseSystemCapture.h"
#include "util/Log.h"
#include "util/NumberFormat.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>

namespace norvex {

namespace {

// Runs the main thread's event loop for `delay`, so queued main-thread work keeps running.
void runMainLoop(Scheduler& mainQueue, Millis delay)
{
    QEventLoop loop;
    // The quit is itself queued on mainQueue, so exec() returns only after `delay`. Capturing loop
    // by reference holds because exec() blocks until that quit runs.
    mainQueue.after(delay, [&loop]() { loop.quit(); });
    loop.exec();
}

// What the tap delivered since the last reading.
struct TapTally {
    std::mutex lock;
    float peak = 0;
    long long samples = 0;
};

long long wholeHertz(double rateHz)
{
    // A NaN or infinite rate is logged as 0, since casting it to an integer would be undefined.
    return std::isfinite(rateHz) ? static_cast<long long>(rateHz) : 0;
}

}  // namespace

int runProbe(const std::vector<std::string>& args)
{
    MainQueue mainQueue;
    auto retryQueue = std::make_shared<SerialQueue>("norvex.pulse-retry");
    auto connection = PulseConnection::create(retryQueue);
    PulseAudioDevices devices(connection);

    MicInput mic(std::make_unique<PulseMicrophoneCapture>(connection));
    try {
        // A microphone failure is only logged. The tap is still probed, and mic.stop() still runs
        // at the end.
        mic.start([](std::vector<float>) {});
    } catch (const std::exception& error) {
        log(std::string("probe: no microphone: ") + error.what());
    }

    const double seconds = probeSeconds(args);
    // Zero or negative seconds skip the wait; for example, 2.5 becomes 2500 ms.
    if (seconds > 0) runMainLoop(mainQueue, Millis(static_cast<long long>(seconds * 1000)));
    log("probe: tap starts " + shortestFloat(static_cast<float>(seconds)) + " s after the microphone");

    auto capture = std::make_unique<PulseSystemCapture>(connection);
    PulseSystemCapture* output = capture.get();
    auto tap =
        std::make_shared<CallTap>(std::move(capture), devices, std::make_shared<SerialQueue>("norvex.tap"), mainQueue);
    TapTally tally;
    std::atomic<int> notices{0};
    // The counter is atomic because the notice and the final read may happen on different threads.
    tap->onFormatChange = [&notices]() { ++notices; };
    bool started = true;
    try {
        // Each chunk's peak is found before the lock is taken, so the lock covers only the two
        // updates to the tally.
        tap->start([&tally](std::vector<float> samples) {
            float peak = 0;
            for (float sample : samples) peak = std::max(peak, std::fabs(sample));
            std::lock_guard<std::mutex> guard(tally.lock);
            tally.samples += static_cast<long long>(samples.size());
            tally.peak = std::max(tally.peak, peak);
        });
    } catch (const std::exception& error) {
        log(std::string("probe failed: ") + error.what());
        started = false;
    }

    if (started) {
        // Speech for the tap to hear; the probe goes on without it when it cannot be played.
        QProcess::startDetached("espeak-ng", {"norvex audio probe, one two three four five"});
        long long framesBefore = 0;
        // Each pass waits one second. It logs the raw frames since the previous pass, plus the
        // samples and peak gathered since the last reset; the log line treats 24000 samples as the
        // expected count.
        for (int second = 1; second <= 10; ++second) {
            runMainLoop(mainQueue, Millis(1000));
            const long long frames = tap->rawFrames();
            float peak = 0;
            long long samples = 0;
            {
                std::lock_guard<std::mutex> guard(tally.lock);
                peak = tally.peak;
                samples = tally.samples;
                // Resetting here means each logged line covers only its own second.
                tally.peak = 0;
                tally.samples = 0;
            }
            log("probe second " + formatInt(second) + ": " + formatInt(frames - framesBefore) + " frames in at " +
                formatInt(wholeHertz(tap->captureDeviceRateHz())) + " Hz (output device " +
                formatInt(wholeHertz(output->outputDeviceRateHz())) + " Hz), " + formatInt(samples) +
                " samples out (24000 = right), peak " + formatFixed(peak, 3));
            framesBefore = frames;
        }
        float peak = 0;
        {
            std::lock_guard<std::mutex> guard(tally.lock);
            peak = tally.peak;
        }
        log("probe: peak " + formatFixed(peak, 3) + ", " + formatInt(notices.load()) + " sample-rate change notices");
    }

    // The tap's callbacks hold references to tally and notices on this stack, so the tap must stop
    // before they go out of scope. Both stops run even when the tap failed to start.
    tap->stop();
    mic.stop();
    return 0;
}

}  // namespace norvex
