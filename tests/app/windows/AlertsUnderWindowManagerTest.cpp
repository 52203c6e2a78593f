// The program's boxes over its panel under a real window manager (openbox) on an X server of the
// test's own.
#include "X11Probe.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace norvex::test {
namespace {

// A site nobody answers; its session pages are the app's own.
const char* const kOrigin = "https://127.0.0.1:9";

// Fixture that starts a private X server and then launches the program against it as a first run,
// so a test can inspect the program's windows through the probe.
struct AlertsUnderWindowManager : ::testing::Test {
    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<X11Probe> x11;
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess program;

    void SetUp() override
    {
        NORVEX_REQUIRE(requireSessionBus);
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{1280, 800, true});
        // When the display cannot be had, SetUp stops before the launch, so the program never
        // starts and x11 stays null.
        if (!display->ok()) {
            reportMissingService("no X server with a window manager: " + display->error());
            return;
        }
        x11 = std::make_unique<X11Probe>(display->name());
        ASSERT_TRUE(runtime.isValid());
        // Owner-only access on the runtime folder, as Qt expects of XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A first launch, which opens its window.
        QFile::remove(QString::fromStdString(testHome() + "/config/norvex-audio/defaults.json"));
        // The xcb platform and DISPLAY make the program draw on the private server, not the
        // offscreen one.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", QString::fromStdString(display->name()));
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("NORVEX_ORIGINS", kOrigin);
        // The environment is kept in a member so openLink's second instance sees the same server,
        // runtime folder and origin.
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(NORVEX_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted());
    }
    void TearDown() override
    {
        // Nothing to stop when the launch never happened or the program already exited.
        if (program.state() == QProcess::NotRunning) return;
        program.terminate();
        // Twenty seconds to exit after the polite request, then a hard kill.
        if (!program.waitForFinished(20000)) program.kill();
    }

    // The program's shown window of `type`.
    std::optional<std::uint32_t> shown(const std::string& type)
    {
        // A window matches only when its process id is the program's, its type is the given one
        // and it is viewable. The first match in client order wins.
        for (const std::uint32_t window : x11->clients()) {
            if (x11->pid(window) == program.processId() && x11->windowType(window) == type && x11->viewable(window))
                return window;
        }
        // Not there yet, so callers poll this inside runEventsUntil.
        return std::nullopt;
    }
    // A session link handed to the running program, as the browser does: it asks before recording.
    bool openLink()
    {
        const QString page = QString(kOrigin) + "/r/abcdefghijklmnopqrst";
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        // The page goes percent-encoded as the session parameter of the program's own URL scheme.
        second.start(QStringLiteral(NORVEX_PROGRAM),
                     {"norvex-audio://attach?session=" + QString::fromLatin1(QUrl::toPercentEncoding(page))});
        // True only when the second instance exits with status 0 within 30 s. The box it causes is
        // looked for under the first instance's pid.
        return second.waitForFinished(30000) && second.exitCode() == 0;
    }
    bool above(std::uint32_t upper, std::uint32_t lower)
    {
        const std::vector<std::uint32_t> order = x11->stacking();
        const auto upperAt = std::find(order.begin(), order.end(), upper);
        const auto lowerAt = std::find(order.begin(), order.end(), lower);
        // True only when both windows are in the stacking list and upper comes later in it. A
        // window missing from the list gives false.
        return upperAt != order.end() && lowerAt != order.end() && upperAt > lowerAt;
    }
};

TEST_F(AlertsUnderWindowManager, AClickOnThePanelLeavesTheQuestionInFront)
{
    std::optional<std::uint32_t> panel;
    // The assignment inside the lambda keeps the window found on the last poll.
    ASSERT_TRUE(runEventsUntil([&] { return (panel = shown("_NET_WM_WINDOW_TYPE_UTILITY")).has_value(); }));
    ASSERT_TRUE(openLink());
    std::optional<std::uint32_t> box;
    ASSERT_TRUE(runEventsUntil([&] { return (box = shown("_NET_WM_WINDOW_TYPE_DIALOG")).has_value(); }));
    EXPECT_EQ(x11->transientFor(*box), *panel) << "the box belongs to the panel in front";

    // The window manager raises and focuses a window that is clicked.
    x11->requestActivate(*panel);
    // Waits for the window manager to finish the activation before the stacking order is read.
    ASSERT_TRUE(x11->settle());
    EXPECT_TRUE(above(*box, *panel)) << "the clicked panel went over the box";
}

}  // namespace
}  // namespace norvex::test
