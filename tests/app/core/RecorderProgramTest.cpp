// The program recording a call into the fake site while what it lives on goes away: its session
// bus (it goes on recording) and its X server (Qt ends it; the stream's end goes out first).
#include "platform/pulse/PulseTestKit.h"
#include "support/FakeSite.h"
#include "support/FakeSiteSession.h"
#include "support/LogFileText.h"
#include "support/PrivateDisplay.h"
#include "support/StopProcess.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

// Runs the real program as a separate process against a fake site, with a private display, its own
// session bus and a temporary runtime directory; SetUp returns only after the program logs its
// start line.
class RecorderProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without PulseAudio the test is skipped rather than failed, because the program records
        // through it.
        if (!requirePulseAudio()) GTEST_SKIP();
        ASSERT_TRUE(display.ok()) << display.error();
        ASSERT_TRUE(runtime.isValid());
        ASSERT_FALSE(site.origin().empty());
        scriptSession(site, script);

        // A session bus of the program's own, so that the test can take it away.
        bus = std::make_unique<QProcess>();
        // --print-address=1 writes the bus address to stdout, which is read as the first line; the
        // bus socket lives in the temporary runtime directory.
        bus->start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1",
                                   "--address=unix:path=" + runtime.path() + "/bus"});
        ASSERT_TRUE(bus->waitForStarted());
        ASSERT_TRUE(FakeSite::waitUntil([&] { return bus->canReadLine(); }, 10s));
        const QString busAddress = QString::fromUtf8(bus->readLine()).trimmed();

        // The program gets the private display and bus, the fake site as its origin, and the test
        // CA file so that the site's certificate is accepted.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(display.name()));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("NORVEX_ORIGINS", QString::fromStdString(site.origin()));
        environment.insert("SSL_CERT_FILE", QString::fromStdString(TestCertificates::get().caFile));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(environment);
        // ForwardedChannels passes the program's output through to the test's own output.
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(NORVEX_AUDIO_PROGRAM, {"--login-item"});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(FakeSite::waitUntil([&] { return contains(log.added(), "started, version"); }, 30s));
    }
    void TearDown() override
    {
        // The fake call is stopped first. The program then gets 20 s to exit after terminate
        // before it is killed.
        call.reset();
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(20000)) program.kill();
        }
        if (bus) stopProcess(bus);
    }

    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
    // Only sockets on this session's audio path count, and the last one is the current stream.
    std::vector<FakeSite::Socket> audioSockets() const { return site.sockets(audioPath(script.token)); }
    size_t framesSent() const
    {
        const auto sockets = audioSockets();
        return sockets.empty() ? 0 : sockets.back().frames.size();
    }
    // A meeting program takes the microphone; the program records its call by itself.
    void recordACall()
    {
        // PULSE_PROP gives the recording stream an application id, so that this stream stands for
        // a meeting program taking the microphone; the audio goes to /dev/null.
        call = std::make_unique<BackgroundProcess>("PULSE_PROP='application.id=us.zoom.xos' parecord --raw /dev/null");
        // More than 25 frames means the stream is flowing; if it never is, the log is printed.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return framesSent() > 25; }, 60s)) << log.added();
    }

    LogTail log;
    SessionScript script;
    FakeSite site;
    PrivateDisplay display;
    QTemporaryDir runtime;
    std::unique_ptr<QProcess> bus;
    QProcess program;
    std::unique_ptr<BackgroundProcess> call;
};

}  // namespace

TEST_F(RecorderProgram, LosingTheSessionBusKeepsTheRecordingGoing)
{
    recordACall();
    // After the bus goes, the program must log that it ignored an internal SIGTERM, keep sending
    // on one single socket, and never log quitting.
    stopProcess(bus);
    EXPECT_TRUE(FakeSite::waitUntil(
        [&] { return contains(log.added(), "termination: ignored a SIGTERM raised inside this process"); }, 20s))
        << log.added();
    const size_t before = framesSent();
    // Twenty-five frames beyond the count taken after the bus loss show that recording went on.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return framesSent() > before + 25; }, 20s)) << "still recording";
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(audioSockets().size(), 1u);
    EXPECT_FALSE(contains(log.added(), "quitting: "));
}

TEST_F(RecorderProgram, WhenTheXServerGoesTheStreamsEndGoesOutFirst)
{
    recordACall();
    // Killing the display must end the program, and the socket must then close with the endStream
    // message as its last text frame.
    display.kill();
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !audioSockets().back().open; }, 10s));
    const std::vector<FakeSite::Frame> frames = audioSockets().back().frames;
    ASSERT_FALSE(frames.empty());
    std::string lastText;
    // Binary frames carry audio, so only text frames are kept, and the last one wins.
    for (const auto& frame : frames)
        if (!frame.binary) lastText = frame.data;
    EXPECT_EQ(lastText, R"({"type":"endStream"})") << log.added();
    EXPECT_TRUE(contains(log.added(), "sending the end of the stream first")) << log.added();
}
