// Figures of the desktop side, one per line:
//   the fullest status menu (every section, 20 voice agents) as entries and as a QMenu
//   (goal: under 5 ms);
//   a notification post on the main thread (goal: under 0.5 ms) and until the server has it
//   (goal: within 20 ms), against the fake desktop's notification server on a bus of its own;
//   redrawing the status item with an unchanged look (goal: under 0.1 ms, no new icon), on the
//   X server's tray when DISPLAY names one.
#include "app/core/Notices.h"
#include "app/desktop/StatusLook.h"
#include "app/desktop/StatusMenu.h"
#include "platform/desktop/linux/FreedesktopNotifications.h"
#include "platform/desktop/linux/QtMenuBuilder.h"
#include "platform/desktop/linux/QtStatusItem.h"
#include "support/FakeDesktop.h"
#include "support/FullestMenuState.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace norvex;
using Clock = std::chrono::steady_clock;

namespace {

double microsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The first sample (a cold start: fonts, styles, bus paths) apart, then median and worst of the rest.
void printFigure(const char* name, std::vector<double> samples, const char* unit)
{
    std::printf("%s_first_%s %.3f\n", name, unit, samples.front());
    samples.erase(samples.begin());
    std::sort(samples.begin(), samples.end());
    std::printf("%s_median_%s %.3f\n", name, unit, samples[samples.size() / 2]);
    std::printf("%s_max_%s %.3f\n", name, unit, samples.back());
}

void benchMenu()
{
    constexpr int kRounds = 200;
    const MenuState state = test::fullestMenuState(20);
    std::vector<double> entriesUs;
    std::vector<double> menuUs;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = Clock::now();
        const std::vector<MenuEntry> entries = statusMenu(state);
        entriesUs.push_back(microsSince(start));
        std::unique_ptr<QMenu> menu(buildMenu(entries, [](const MenuEntry&) {}));
        menuUs.push_back(microsSince(start));
    }
    printFigure("menu_entries", entriesUs, "us");
    printFigure("menu_built_with_qmenu", menuUs, "us");
}

void benchNotifications(test::FakeDesktop& desktop)
{
    constexpr int kRounds = 200;
    test::FakeNotificationServer& server = *desktop.notifications();
    FreedesktopNotifications center;
    bool available = false;
    center.onAvailability = [&available](bool answer) { available = answer; };
    center.start();
    if (!test::runEventsUntil([&available] { return available; })) {
        std::printf("notify_error no server\n");
        return;
    }
    std::vector<double> mainUs;
    std::vector<double> serverMs;
    for (int i = 0; i < kRounds; ++i) {
        const size_t before = server.posted().size();
        const Notice notice = i % 2 ? callEndNotice() : callStartNotice("Zoom", 30);
        const auto start = Clock::now();
        center.post(notice.identifier, notice.content);
        mainUs.push_back(microsSince(start));
        if (!test::runEventsUntil([&] { return server.posted().size() > before; })) {
            std::printf("notify_error lost post\n");
            return;
        }
        const auto arrived = server.posted()[before].at;
        serverMs.push_back(std::chrono::duration<double, std::milli>(arrived - start).count());
    }
    printFigure("notify_post_main_thread", mainUs, "us");
    printFigure("notify_at_server", serverMs, "ms");
}

void benchRender()
{
    constexpr int kRounds = 2000;
    QtStatusItem item;
    if (!item.present()) {
        std::printf("render_skipped no tray (run with DISPLAY set)\n");
        return;
    }
    StatusState state;
    state.linked = true;
    state.callAudioRuns = true;
    state.microphoneRuns = true;
    state.elapsed = elapsedText(754);
    item.show(statusLook(state));
    const int iconsBefore = item.iconChanges();
    std::vector<double> unchangedUs;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = Clock::now();
        item.show(statusLook(state));
        unchangedUs.push_back(microsSince(start));
    }
    printFigure("render_unchanged", unchangedUs, "us");
    std::printf("render_unchanged_icon_sets %d\n", item.iconChanges() - iconsBefore);
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    const std::string& folder = test::testHome();
    auto bus = test::PrivateSessionBus::start(folder);
    const char* display = std::getenv("DISPLAY");
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", display && display[0] ? "xcb" : "offscreen", 1);
    QApplication application(argc, argv);
    std::unique_ptr<test::FakeDesktop> desktop;
    if (bus) desktop = std::make_unique<test::FakeDesktop>(bus->address(), test::FakeDesktop::Options{});

    benchMenu();
    if (desktop && desktop->ready()) {
        benchNotifications(*desktop);
        benchRender();
    } else {
        std::printf("notify_error no private bus (is dbus-daemon installed?)\n");
    }
    desktop.reset();
    bus.reset();
    return 0;
}
