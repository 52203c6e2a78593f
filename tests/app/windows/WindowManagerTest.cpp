// The program's windows under a real window manager (openbox) on an X server of the test's own: the
// demo's, and the recorder's own.
#include "X11Probe.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

#include <nlohmann/json.hpp>

#include <csignal>

namespace norvex::test {
namespace {

// An X server of the case's own with openbox, and the demo on it.
struct DemoUnderWindowManager : ::testing::Test {
    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<X11Probe> x11;
    QProcess demo;

    // False when the desktop could not start (the case is then skipped or failed).
    bool startDemo(const QStringList& options)
    {
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{1280, 800, true});
        if (!display->ok()) return reportMissingService("no X server with a window manager: " + display->error());
        x11 = std::make_unique<X11Probe>(display->name());
        launchDemo(options);
        return true;
    }
    // Starts the demo on the case's display as a first launch: an earlier case may have left the
    // panel minimised.
    void launchDemo(const QStringList& options)
    {
        QFile::remove(defaultsPath());
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", QString::fromStdString(display->name()));
        demo.setProcessEnvironment(environment);
        demo.start(QStringLiteral(NORVEX_PROGRAM), QStringList{"--demo"} + options);
    }
    // The session demo's panel, from the line the demo prints first; 0 when it never said.
    std::uint32_t panelWindow()
    {
        runEventsUntil([&] { return demo.canReadLine() || demo.state() == QProcess::NotRunning; });
        const std::string line = demo.readLine().toStdString();
        EXPECT_EQ(line.rfind("window ", 0), 0u) << line;
        return line.rfind("window ", 0) == 0 ? std::uint32_t(std::stoul(line.substr(7))) : 0;
    }
    void TearDown() override
    {
        if (demo.state() != QProcess::NotRunning) {
            demo.kill();
            demo.waitForFinished();
        }
    }
    // Ended by itself, with status 0.
    bool endedWell()
    {
        return runEventsUntil([&] { return demo.state() == QProcess::NotRunning; }) &&
               demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0;
    }
    static QString defaultsPath() { return QString::fromStdString(testHome() + "/config/norvex-audio/defaults.json"); }
};

// The session demo, its panel's window known from what it prints.
struct UnderWindowManager : DemoUnderWindowManager {
    std::uint32_t panel = 0;

    void SetUp() override
    {
        if (!startDemo({})) return;
        panel = panelWindow();
        ASSERT_NE(panel, 0u);
    }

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

// The recorder itself, with a runtime folder of its own (so it is the one instance) and a site that
// is not there.
struct RecorderUnderWindowManager : ::testing::Test {
    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<X11Probe> x11;
    QTemporaryDir runtime;
    QProcess recorder;

    void SetUp() override
    {
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{1280, 800, true});
        if (!display->ok()) {
            reportMissingService("no X server with a window manager: " + display->error());
            return;
        }
        ASSERT_TRUE(runtime.isValid());
        x11 = std::make_unique<X11Probe>(display->name());
        // Calls that other tests play on the sound server are not this recorder's to record.
        writeTextFile(testHome() + "/config/norvex-audio/defaults.json", R"({"autoRecord":false})");
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", QString::fromStdString(display->name()));
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("NORVEX_ORIGINS", "https://127.0.0.1:9");
        recorder.setProcessEnvironment(environment);
        recorder.setProcessChannelMode(QProcess::ForwardedChannels);
        recorder.start(QStringLiteral(NORVEX_PROGRAM), QStringList());
    }
    void TearDown() override
    {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.kill();
            recorder.waitForFinished();
        }
    }

    // The window it opens at launch, once it shows.
    std::optional<std::uint32_t> window()
    {
        for (const std::uint32_t client : x11->clients())
            if (x11->title(client) == "norvex" && x11->viewable(client)) return client;
        return std::nullopt;
    }
};

TEST_F(RecorderUnderWindowManager, CtrlQInItsWindowQuitsIt)
{
    if (!x11) return;
    std::optional<std::uint32_t> shown;
    ASSERT_TRUE(runEventsUntil([&] { return (shown = window()).has_value(); }));
    ASSERT_EQ(recorder.state(), QProcess::Running);
    ASSERT_TRUE(x11->pressWithControl(*shown, 'q'));
    ASSERT_TRUE(runEventsUntil([&] { return recorder.state() == QProcess::NotRunning; }));
    EXPECT_EQ(recorder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.exitCode(), 0);
}

TEST_F(UnderWindowManager, ClosingItsLastWindowEndsTheDemo)
{
    ASSERT_TRUE(runEventsUntil([&] { return x11->viewable(panel); }));
    x11->requestClose(panel);
    EXPECT_TRUE(endedWell()) << demo.readAllStandardError().toStdString();
}

// "--display" is also the name of one of Qt's own options on X: the demo's must not reach Qt.
TEST_F(DemoUnderWindowManager, TheDisplayDemoShowsItsWindowUntilItIsClosed)
{
    if (!startDemo({"--display", "L1"})) return;
    std::optional<std::uint32_t> shown;
    ASSERT_TRUE(runEventsUntil([&] {
        for (const std::uint32_t window : x11->clients())
            if (x11->viewable(window)) shown = window;
        return shown.has_value();
    })) << demo.readAllStandardError().toStdString();
    EXPECT_EQ(x11->title(*shown), "Skeptic");
    EXPECT_EQ(demo.state(), QProcess::Running);
    x11->requestClose(*shown);
    EXPECT_TRUE(endedWell()) << demo.readAllStandardError().toStdString();
}

// openbox names itself on the root window as it takes the display, and drops the map requests that
// reach it before it manages windows. Held still right then, it gets the panel's request.
struct WindowManagerStartingUp : DemoUnderWindowManager {};

TEST_F(WindowManagerStartingUp, APanelShownMeanwhileShowsOnceItRuns)
{
    display = std::make_unique<PrivateDisplay>();
    if (!display->ok()) {
        reportMissingService("no X server: " + display->error());
        return;
    }
    x11 = std::make_unique<X11Probe>(display->name());
    QProcess openbox;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(display->name()));
    openbox.setProcessEnvironment(environment);
    openbox.setStandardOutputFile(QProcess::nullDevice());
    openbox.setStandardErrorFile(QProcess::nullDevice());
    openbox.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(
        runEventsUntil([&] { return x11->windowManagerAnnounced(); }, std::chrono::milliseconds(kServiceStartLimitMs)));
    const auto openboxPid = static_cast<pid_t>(openbox.processId());
    ::kill(openboxPid, SIGSTOP);
    launchDemo({});
    const std::uint32_t panel = panelWindow();
    ::kill(openboxPid, SIGCONT);
    ASSERT_NE(panel, 0u);

    EXPECT_TRUE(runEventsUntil([&] { return x11->viewable(panel); }));
    openbox.terminate();
    openbox.waitForFinished();
}

}  // namespace
}  // namespace norvex::test
