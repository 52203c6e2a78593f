// The demo's windows under a real window manager (openbox) on an X server of the test's own.
#include "X11Probe.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <csignal>

namespace norvex::test {
namespace {

QString defaultsPath()
{
    return QString::fromStdString(testHome() + "/config/norvex-audio/defaults.json");
}

// Starts the demo on `display` as a first launch (an earlier case may have left the panel
// minimised) and returns its panel's window once the demo has shown it; 0 when it never said.
std::uint32_t startDemo(QProcess& demo, const std::string& display)
{
    QFile::remove(defaultsPath());
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(display));
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(NORVEX_PROGRAM), {"--demo"});
    runEventsUntil([&] { return demo.canReadLine() || demo.state() == QProcess::NotRunning; });
    const std::string line = demo.readLine().toStdString();
    EXPECT_EQ(line.rfind("window ", 0), 0u) << line;
    return line.rfind("window ", 0) == 0 ? std::uint32_t(std::stoul(line.substr(7))) : 0;
}

void endDemo(QProcess& demo)
{
    if (demo.state() == QProcess::NotRunning) return;
    demo.kill();
    demo.waitForFinished();
}

struct UnderWindowManager : ::testing::Test {
    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<X11Probe> x11;
    QProcess demo;
    std::uint32_t panel = 0;

    void SetUp() override
    {
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{1280, 800, true});
        if (!display->ok()) {
            reportMissingService("no X server with a window manager: " + display->error());
            return;
        }
        x11 = std::make_unique<X11Probe>(display->name());
        panel = startDemo(demo, display->name());
        ASSERT_NE(panel, 0u);
    }
    void TearDown() override { endDemo(demo); }

    // A managed window of the demo other than the panel, 52 × 52 and shown.
    std::optional<std::uint32_t> bubble()
    {
        for (const std::uint32_t window : x11->clients()) {
            const auto frame = x11->frame(window);
            if (window != panel && frame && frame->size() == QSize(52, 52) && x11->viewable(window)) return window;
        }
        return std::nullopt;
    }
    nlohmann::json defaults() const
    {
        QFile file(defaultsPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    }
};

TEST_F(UnderWindowManager, ThePanelsFrameWithItsTitleBarSitsAtTheDefaultPlace)
{
    // The frame the window manager draws counts: 380 × 560 in all, 16 from the right, 12 from the top.
    EXPECT_TRUE(runEventsUntil([&] { return x11->frame(panel) == QRect(884, 12, 380, 560); }))
        << x11->frame(panel).value_or(QRect()).x() << "," << x11->frame(panel).value_or(QRect()).y() << " "
        << x11->frame(panel).value_or(QRect()).width() << "x" << x11->frame(panel).value_or(QRect()).height();
    const WindowHints hints = x11->hints(panel);
    EXPECT_TRUE(hints.hasState("_NET_WM_STATE_ABOVE"));
    // This window manager keeps "every desktop" as the desktop number; it has no sticky state.
    EXPECT_EQ(hints.desktop, 0xFFFFFFFFu);
}

TEST_F(UnderWindowManager, ItsMinimizeButtonShowsTheBubbleAndNeverIconifies)
{
    ASSERT_TRUE(runEventsUntil([&] { return x11->viewable(panel); }));
    x11->requestIconify(panel);
    ASSERT_TRUE(runEventsUntil([&] { return bubble().has_value(); }));
    // The panel goes once the fade is over, withdrawn rather than iconified.
    EXPECT_TRUE(runEventsUntil([&] { return !x11->viewable(panel); }));
    EXPECT_TRUE(runEventsUntil([&] { return defaults().value("sessionMini", false) == true; }));
    const WindowHints hints = x11->hints(*bubble());
    EXPECT_TRUE(hints.hasState("_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(hints.desktop, 0xFFFFFFFFu);
    EXPECT_FALSE(x11->hints(panel).hasState("_NET_WM_STATE_HIDDEN"));
}

TEST_F(UnderWindowManager, EveryWindowIsListedAsNorvexWithTheAppsIcon)
{
    ASSERT_TRUE(runEventsUntil([&] { return x11->viewable(panel); }));
    x11->requestIconify(panel);
    ASSERT_TRUE(runEventsUntil([&] { return bubble().has_value(); }));
    for (const std::uint32_t window : {panel, *bubble()}) {
        EXPECT_EQ(x11->title(window), "norvex") << window;
        EXPECT_GT(x11->iconCount(window), 0) << window;
    }
}

// openbox names itself on the root window as it takes the display, and drops the map requests that
// reach it before it manages windows. Held still right then, it gets the panel's request.
TEST(WindowManagerStartingUp, APanelShownMeanwhileShowsOnceItRuns)
{
    PrivateDisplay display;
    if (!display.ok()) {
        reportMissingService("no X server: " + display.error());
        return;
    }
    X11Probe x11(display.name());
    QProcess openbox;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(display.name()));
    openbox.setProcessEnvironment(environment);
    openbox.setStandardOutputFile(QProcess::nullDevice());
    openbox.setStandardErrorFile(QProcess::nullDevice());
    openbox.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(
        runEventsUntil([&] { return x11.windowManagerAnnounced(); }, std::chrono::milliseconds(kServiceStartLimitMs)));
    const auto openboxPid = static_cast<pid_t>(openbox.processId());
    ::kill(openboxPid, SIGSTOP);
    QProcess demo;
    const std::uint32_t panel = startDemo(demo, display.name());
    ::kill(openboxPid, SIGCONT);
    ASSERT_NE(panel, 0u);

    EXPECT_TRUE(runEventsUntil([&] { return x11.viewable(panel); }));
    endDemo(demo);
    openbox.terminate();
    openbox.waitForFinished();
}

}  // namespace
}  // namespace norvex::test
