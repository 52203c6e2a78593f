// The program itself: one instance per user, reached by a second launch and by the desktop's
// link handling.
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace norvex::test;

namespace {

class InstanceProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!requireDisplay()) GTEST_SKIP();
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        // A site nobody answers: the account check fails at once.
        environment.insert("NORVEX_ORIGINS", "https://127.0.0.1:9,https://127.0.0.1:10");
        environment.insert("PATH", QFileInfo(NORVEX_AUDIO_PROGRAM).absolutePath() + ":" + environment.value("PATH"));
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(NORVEX_AUDIO_PROGRAM, {"--login-item"});
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(runEventsUntil([this] { return QFileInfo::exists(runtime.path() + "/norvex-audio.socket"); }))
            << "the first launch listens";
    }
    void TearDown() override
    {
        if (first.state() == QProcess::NotRunning) return;
        first.terminate();
        if (!first.waitForFinished(20000)) first.kill();
    }
    int launch(const QString& program, const QStringList& arguments)
    {
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(program, arguments);
        if (!second.waitForFinished(30000)) {
            second.kill();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }
    bool logged(const LogTail& tail, const std::string& text)
    {
        return runEventsUntil([&] { return tail.added().find(text) != std::string::npos; });
    }

    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess first;
};

}  // namespace

TEST_F(InstanceProgram, ASecondLaunchHandsOverAndEnds)
{
    LogTail tail;
    EXPECT_EQ(launch(NORVEX_AUDIO_PROGRAM, {}), 0);
    EXPECT_TRUE(logged(tail, "opened again while running: showing the window")) << tail.added();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(InstanceProgram, TheDesktopsLinkHandlingReachesTheRunningInstance)
{
    // The installed entry, and this program as the scheme's handler.
    const QString data = environment.value("XDG_DATA_HOME") + "/applications";
    ASSERT_TRUE(QDir().mkpath(data));
    QFile::remove(data + "/norvex-audio.desktop");
    ASSERT_TRUE(QFile::copy(NORVEX_DESKTOP_ENTRY, data + "/norvex-audio.desktop"));
    const QString config = environment.value("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile list(config + "/mimeapps.list");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("[Default Applications]\nx-scheme-handler/norvex-audio=norvex-audio.desktop\n");
    list.close();

    LogTail tail;
    const QString link = "norvex-audio://attach?session=https%3A%2F%2Felsewhere.example%2Fr%2Fabcdefghijklmnopqrst";
    EXPECT_EQ(launch("gio", {"open", link}), 0);
    EXPECT_TRUE(logged(tail, "refused attach: norvex-audio://attach")) << tail.added();
    EXPECT_EQ(first.state(), QProcess::Running);
}
