// Window capture figures on a private X server: one picture of a 1920 × 1080 window, and the
// video of such a window, changing at every tick and still, written at 1280 × 720.
//   norvex_window_capture_bench [SECONDS]   (each video run lasts SECONDS, 60 by default)
#include "platform/media/linux/FfmpegVideoWriter.h"
#include "platform/x11/linux/XcbWindowPictures.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"
#include "util/SerialQueue.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <thread>

#include <sys/resource.h>

using namespace norvex;
using namespace norvex::test;
using SteadyClock = std::chrono::steady_clock;

namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void pictureFigures(XcbWindowPictures& pictures, WindowId window)
{
    for (int i = 0; i < 3; ++i) pictures.picture(window, 1920, 1080);
    std::vector<double> millis;
    for (int i = 0; i < 50; ++i) {
        const auto start = SteadyClock::now();
        const auto picture = pictures.picture(window, 1920, 1080);
        millis.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        if (!picture) {
            std::printf("window picture: none\n");
            return;
        }
    }
    std::sort(millis.begin(), millis.end());
    std::printf("window picture 1920 x 1080: mean %.2f ms, median %.2f ms, max %.2f ms (limit 15 ms)\n",
                std::accumulate(millis.begin(), millis.end(), 0.0) / millis.size(), millis[millis.size() / 2],
                millis.back());
}

struct VideoRun {
    int frames = 0;
    std::int64_t spanMs = 0;
    double cpuPercent = 0;
    std::uintmax_t fileBytes = 0;
};

// Follows the window for `seconds` on the video queue, writing what comes; `change` runs every
// 100 ms on this thread when set.
VideoRun recordVideo(XcbWindowPictures& pictures, WindowId window, const std::string& path, int seconds,
                     const std::function<void()>& change)
{
    SerialQueue queue("norvex.video");
    FfmpegVideoWriters writers;
    std::unique_ptr<VideoWriter> writer;
    std::unique_ptr<WindowStream> stream;
    VideoRun run;
    std::int64_t firstMs = 0;
    queue.sync([&] {
        stream = pictures
                     .follow(window, Millis(100), queue,
                             {[&](VideoFrame frame) {
                                  if (!writer) {
                                      writer = writers.create(path, VideoSettings{1280, 720});
                                      if (!writer || !writer->start(frame.timeMs)) return;
                                      firstMs = frame.timeMs;
                                  }
                                  if (writer->append(frame)) {
                                      ++run.frames;
                                      run.spanMs = frame.timeMs - firstMs;
                                  }
                              },
                              {}})
                     .stream;
    });
    const double cpuBefore = processCpuSeconds();
    const auto start = SteadyClock::now();
    for (int tick = 1; SteadyClock::now() - start < std::chrono::seconds(seconds); ++tick) {
        if (change) change();
        std::this_thread::sleep_until(start + Millis(100) * tick);
    }
    const double wallSeconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    run.cpuPercent = (processCpuSeconds() - cpuBefore) / wallSeconds * 100;
    queue.sync([&] {
        stream.reset();
        if (writer) writer->finish(Millis(30000));
        writer.reset();
    });
    std::error_code ignored;
    run.fileBytes = std::filesystem::file_size(path, ignored);
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    QCoreApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    PrivateDisplay display(PrivateDisplay::Options{2560, 1440, false});
    if (!display.ok()) {
        std::printf("no X server: %s\n", display.error().c_str());
        return 1;
    }
    auto options = TestWindow::on(display.name(), "meeting", {0, 0, 1920, 1080});
    options.busy = true;
    TestWindow window(options);
    if (!window.ok()) {
        std::printf("no test window: %s\n", window.error().c_str());
        return 1;
    }
    XcbWindowPictures pictures(display.name());
    pictureFigures(pictures, window.windowId());

    const std::string changingPath = testHome() + "/changing.mp4";
    const VideoRun changing =
        recordVideo(pictures, window.windowId(), changingPath, seconds, [&] { window.command("next"); });
    const double kbits = changing.spanMs > 0 ? changing.fileBytes * 8.0 / changing.spanMs : 0;
    std::printf(
        "video of a window changing every frame, %d s: %d frames, CPU %.1f%% of one core (limit 30%%), "
        "mean %.0f kbit/s (600 +- 25%%)\n",
        seconds, changing.frames, changing.cpuPercent, kbits);

    const VideoRun still = recordVideo(pictures, window.windowId(), testHome() + "/still.mp4", seconds, {});
    std::printf("video of a still window, %d s: %d frames, CPU %.2f%% of one core (limit 2%%)\n", seconds, still.frames,
                still.cpuPercent);
    return 0;
}
