// Figures of the session windows on the X server of DISPLAY, one per line:
//   the recording bubble's breathing ring: CPU of the whole process over 60 s (or the seconds given
//   as the first argument), as a share of one core (goal: under 1 %);
//   a 2 s drag of the session panel in 120 moves, made by another X client as a window manager
//   would: the app's main-thread CPU from the first move until the frame is written, and the
//   defaults writes (goals: under 20 ms, one write), beside the same drag of a bare tool window
//   for the toolkit's own share (goal: ours within 20 % of it);
//   a switch between panel and bubble: main-thread CPU from the call through its completion
//   0.2 s later (goal: under 5 ms each way).
#include "app/windows/SessionWindowController.h"
#include "app/windows/panels/MiniPanel.h"
#include "app/windows/panels/SessionPanel.h"
#include "platform/desktop/linux/QtClipboard.h"
#include "platform/x11/linux/XcbConnection.h"
#include "platform/x11/linux/XcbFloatingWindowHints.h"
#include "support/CountingDefaults.h"
#include "support/FakeEventStreamClient.h"
#include "support/FakeHttpClient.h"
#include "support/FakeMotionSettings.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"
#include "util/ThreadScheduler.h"

#include <QApplication>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

using namespace norvex;

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs the event loop for `ms` of real time.
void runFor(int ms)
{
    QTimer::singleShot(ms, qApp, [] { QCoreApplication::exit(0); });
    QApplication::exec();
}

struct Bench {
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<const Clock> clock{&SystemClock::instance(), [](const Clock*) {}};
    std::shared_ptr<test::FakeHttpClient> http = std::make_shared<test::FakeHttpClient>();
    std::shared_ptr<test::FakeMotionSettings> motion = std::make_shared<test::FakeMotionSettings>();
    std::shared_ptr<test::CountingDefaults> defaults = std::make_shared<test::CountingDefaults>();

    std::shared_ptr<SessionStore> store()
    {
        SessionInfo info{QUrl("https://app.norvex.example/r/demosessiontokenabcd/"),
                         ORIGINS[0],
                         "demosessiontokenabcd",
                         std::nullopt,
                         true,
                         clock->wallNow()};
        return SessionStore::create(
            {main, std::make_shared<SiteConnection>(SiteConnection{http, nullptr}),
             std::make_shared<test::FakeEventStreamClient>(), defaults, std::make_shared<QtClipboard>(),
             [](const QUrl&) {}, nullptr, [] { return false; }},
            info, std::nullopt);
    }
    WindowServices windows()
    {
        WindowServices services;
        services.views = {main, clock, motion, [](const QUrl&) {}, http};
        services.defaults = defaults;
        services.hints = std::make_shared<XcbFloatingWindowHints>();
        return services;
    }
};

void benchBreathing(Bench& bench, int seconds)
{
    const auto store = bench.store();
    SessionWindowController windows(store, bench.windows());
    windows.setMinimized(true);
    runFor(1000);
    const double cpuStart = processCpuMs();
    runFor(seconds * 1000);
    const double cpuMs = processCpuMs() - cpuStart;
    std::printf("breathing_ring_seconds %d\n", seconds);
    std::printf("breathing_ring_cpu_ms %.1f\n", cpuMs);
    std::printf("breathing_ring_core_percent %.3f\n", cpuMs / (seconds * 10.0));
}

// Moves `window` 120 times in 2 s from a connection of its own, as a window manager's drag would,
// and returns the main thread's CPU meanwhile and until 0.8 s after.
double dragCpuMs(xcb_window_t window, QPoint start, int moves)
{
    std::thread mover([window, start, moves] {
        XcbConnection x11({});
        xcb_connection_t* connection = x11.get();
        if (!connection) return;
        for (int step = 1; step <= moves; ++step) {
            const std::uint32_t position[] = {std::uint32_t(start.x() - step * 3), std::uint32_t(start.y() + step * 2)};
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
            xcb_flush(connection);
            std::this_thread::sleep_for(std::chrono::microseconds(2000000 / moves));
        }
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    });
    const double cpuStart = threadCpuMs();
    runFor(2000 + 800);
    const double cpuMs = threadCpuMs() - cpuStart;
    mover.join();
    return cpuMs;
}

void benchDrag(Bench& bench)
{
    constexpr int kMoves = 120;
    const auto store = bench.store();
    SessionWindowController windows(store, bench.windows());
    windows.show(false);
    runFor(1500);
    bench.defaults->writes.clear();
    SessionPanel* panel = windows.panel();
    const double cpuMs = dragCpuMs(xcb_window_t(panel->winId()), panel->pos(), kMoves);
    std::printf("drag_moves %d\n", kMoves);
    std::printf("drag_main_thread_cpu_ms %.2f\n", cpuMs);
    std::printf("drag_defaults_writes %d\n", bench.defaults->allWrites());

    // The toolkit's own share: the same drag of a bare tool window of the same size.
    QWidget plain(nullptr, Qt::Tool);
    plain.setGeometry(panel->geometry());
    panel->hide();
    plain.show();
    runFor(1500);
    const double bareMs = dragCpuMs(xcb_window_t(plain.winId()), plain.pos(), kMoves);
    std::printf("drag_bare_tool_window_cpu_ms %.2f\n", bareMs);
    std::printf("drag_over_bare_percent %.1f\n", (cpuMs / bareMs - 1.0) * 100.0);
}

void benchSwitch(Bench& bench)
{
    const auto store = bench.store();
    SessionWindowController windows(store, bench.windows());
    windows.show(false);
    runFor(1000);
    std::vector<double> toBubble;
    std::vector<double> toPanel;
    for (int round = 0; round < 20; ++round) {
        for (const bool minimized : {true, false}) {
            const double cpuStart = threadCpuMs();
            windows.setMinimized(minimized);
            runFor(int(SessionWindowController::kFade.count()) + 50);
            (minimized ? toBubble : toPanel).push_back(threadCpuMs() - cpuStart);
        }
    }
    for (auto* samples : {&toBubble, &toPanel}) std::sort(samples->begin(), samples->end());
    std::printf("switch_to_bubble_cpu_ms_median %.3f\n", toBubble[toBubble.size() / 2]);
    std::printf("switch_to_bubble_cpu_ms_max %.3f\n", toBubble.back());
    std::printf("switch_to_panel_cpu_ms_median %.3f\n", toPanel[toPanel.size() / 2]);
    std::printf("switch_to_panel_cpu_ms_max %.3f\n", toPanel.back());
}

}  // namespace

// Arguments: [SECONDS of the breathing ring, 60 by default] [switch|drag|ring: that figure alone].
int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "norvex_windows_bench: needs an X server in DISPLAY\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const std::string only = argc > 2 ? argv[2] : "";
    QApplication application(argc, argv);
    setProcessConstants({});
    Bench bench;
    if (only.empty() || only == "switch") benchSwitch(bench);
    if (only.empty() || only == "drag") benchDrag(bench);
    if (only.empty() || only == "ring") benchBreathing(bench, seconds);
    return 0;
}
