/*
 * Tests LocalInstanceChannel, the Unix socket on which a running instance takes lines from later
 * launches. Each Instance gets a fresh owner-only socket path and records what onMessage delivers.
 * Lines arrive by three routes: the hand-off program run as a separate process, raw bytes from a
 * foreign client, or handOff called in process. listen must succeed before anything is delivered,
 * and whoever listens first is the instance. The tests run this thread's events while waiting,
 * since the channel serves connections from the event loop.
 */
#include "platform/desktop/linux/LocalInstanceChannel.h"
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"

#include <QLocalSocket>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::test;

namespace {

QString freshSocketPath()
{
    // A process-wide counter gives every call a new socket name in a folder only the owner can
    // enter.
    static int count = 0;
    const std::string folder = testHome() + "/runtime";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return QString::fromStdString(folder + "/instance-" + std::to_string(++count) + ".socket");
}

// A listening instance that keeps what it was handed.
struct Instance {
    explicit Instance(int silentLimitMs = LocalInstanceChannel::kSilentLimitMs)
        : path(freshSocketPath()), channel(path, nullptr, silentLimitMs)
    {
        channel.onMessage = [this](const InstanceMessage& message) { received.push_back(message); };
    }
    QString path;
    LocalInstanceChannel channel;
    std::vector<InstanceMessage> received;
};

// Runs the hand-off program as a second launch would, turning this thread's events meanwhile.
int handOffFromAnotherProcess(const QString& path, const QStringList& arguments)
{
    QProcess process;
    process.start(NORVEX_HANDOFF_PROGRAM, QStringList{path} + arguments);
    // Events keep turning while the child runs so this thread's channel can accept its connection.
    // Exit codes follow the hand-off program: 0 delivered, 3 no listener, 4 too long; a crash
    // gives -1.
    runEventsUntil([&process] { return process.state() == QProcess::NotRunning; });
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Sends raw bytes as a misbehaving or foreign client would.
void sendRaw(const QString& path, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) ASSERT_TRUE(socket.waitForBytesWritten(2000));
    socket.disconnectFromServer();
}

}  // namespace

TEST(LocalInstanceChannel, ASecondLaunchHandsItsLineToTheRunningInstance)
{
    const std::string link =
        "norvex-audio://attach?session=https%3A%2F%2Fapp.norvex.example%2Fr%2Fabcdefghijklmnopqrst";
    const struct {
        QStringList arguments;
        InstanceMessage expected;
    } cases[] = {
        {{"reopen"}, InstanceMessage{}},
        {{"link", QString::fromStdString(link)}, InstanceMessage{InstanceMessage::Kind::link, link}},
    };
    Instance instance;
    ASSERT_EQ(instance.channel.listen(), LocalInstanceChannel::Listen::listening);
    for (const auto& c : cases) {
        instance.received.clear();
        EXPECT_EQ(handOffFromAnotherProcess(instance.path, c.arguments), 0);
        ASSERT_TRUE(runEventsUntil([&] { return !instance.received.empty(); }));
        EXPECT_EQ(instance.received, std::vector<InstanceMessage>{c.expected});
    }
}

TEST(LocalInstanceChannel, TheSocketIsAnOwnerOnlyFile)
{
    Instance instance;
    ASSERT_EQ(instance.channel.listen(), LocalInstanceChannel::Listen::listening);
    struct stat status {};
    // stat succeeds only for a path in the filesystem, not for an abstract-namespace socket.
    ASSERT_EQ(stat(instance.path.toLocal8Bit().constData(), &status), 0) << "a file, not the abstract namespace";
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // 077 covers the group and other permission bits, which must all be clear.
    EXPECT_EQ(status.st_mode & 077, 0u) << "no access for the group or others";
}

TEST(LocalInstanceChannel, WhoListensDecidesWhichLaunchIsTheInstance)
{
    Instance first;
    // Before listen nothing answers, so handOff reports noInstance rather than failing.
    EXPECT_EQ(LocalInstanceChannel::handOff(first.path, InstanceMessage{}), LocalInstanceChannel::HandOff::noInstance);
    ASSERT_EQ(first.channel.listen(), LocalInstanceChannel::Listen::listening);
    LocalInstanceChannel second(first.path);
    EXPECT_EQ(second.listen(), LocalInstanceChannel::Listen::otherInstance);
}

TEST(LocalInstanceChannel, ASocketLeftByACrashIsReplaced)
{
    Instance instance;
    // Bound and closed without removing the file, as a killed instance leaves it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, instance.path.toLocal8Bit().constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);

    const LogTail log;
    ASSERT_EQ(instance.channel.listen(), LocalInstanceChannel::Listen::listening);
    EXPECT_NE(log.added().find("link channel: replacing a socket left from an earlier run"), std::string::npos);
    EXPECT_EQ(handOffFromAnotherProcess(instance.path, {"reopen"}), 0);
    EXPECT_TRUE(runEventsUntil([&] { return instance.received.size() == 1; }));
}

TEST(LocalInstanceChannel, OnlyKnownLinesOfAtMost8KiBCount)
{
    Instance instance;
    ASSERT_EQ(instance.channel.listen(), LocalInstanceChannel::Listen::listening);
    // room makes "link " plus longest exactly kMaxLineBytes. For the 8 KiB the log names, that is
    // 8192 − 5 = 8187 bytes.
    const size_t room = InstanceMessage::kMaxLineBytes - std::string("link ").size();
    const std::string longest(room, 'a');
    const LogTail log;
    // In order: one byte over the limit, 20000 bytes with no newline, an unknown word, and a line
    // exactly at the limit. Only the last may be delivered.
    sendRaw(instance.path, QByteArray::fromStdString("link " + longest + "a\n"));
    sendRaw(instance.path, QByteArray(20000, 'b'));
    sendRaw(instance.path, "open the pod bay doors\n");
    sendRaw(instance.path, QByteArray::fromStdString("link " + longest + "\n"));
    ASSERT_TRUE(runEventsUntil([&] { return !instance.received.empty(); })) << log.added();
    // The four connections may be served in any order; wait for all to be read.
    runEventsUntil([&] { return log.added().find("does not know") != std::string::npos; });
    sendRaw(instance.path, "reopen\n");
    ASSERT_TRUE(runEventsUntil([&] { return instance.received.size() == 2; }));
    EXPECT_EQ(instance.received[0], (InstanceMessage{InstanceMessage::Kind::link, longest}));
    EXPECT_EQ(instance.received[1], InstanceMessage{});
    const std::string added = log.added();
    EXPECT_NE(added.find("link channel: dropped a line over 8 KiB"), std::string::npos) << added;

    // handOff refuses in process, before connecting, when the line would exceed the limit.
    EXPECT_EQ(LocalInstanceChannel::handOff(instance.path, InstanceMessage{InstanceMessage::Kind::link, longest + "a"}),
              LocalInstanceChannel::HandOff::tooLong);
}

TEST(LocalInstanceChannel, ConnectionsThatSayNothingAreClosedAndOnlyAFewWait)
{
    const auto connectSilently = [](const QString& path) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path);
        EXPECT_TRUE(socket->waitForConnected(2000));
        return socket;
    };
    const auto closed = [](const std::vector<std::unique_ptr<QLocalSocket>>& sockets) {
        return std::count_if(sockets.begin(), sockets.end(),
                             [](const auto& socket) { return socket->state() == QLocalSocket::UnconnectedState; });
    };

    // A silent connection goes once its time is up (short here).
    const QString quickPath = freshSocketPath();
    // A 200 ms limit, so the silent connection is closed quickly.
    LocalInstanceChannel quick(quickPath, nullptr, 200);
    ASSERT_EQ(quick.listen(), LocalInstanceChannel::Listen::listening);
    std::vector<std::unique_ptr<QLocalSocket>> lone;
    lone.push_back(connectSilently(quickPath));
    EXPECT_TRUE(runEventsUntil([&] { return closed(lone) == 1; }));

    // More silent connections than may wait: the oldest make room, and a launch still gets through.
    Instance instance(60000);
    ASSERT_EQ(instance.channel.listen(), LocalInstanceChannel::Listen::listening);
    const size_t extra = 4;
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (size_t i = 0; i < LocalInstanceChannel::kMostWaiting + extra; ++i)
        silent.push_back(connectSilently(instance.path));
    // Exactly extra connections close: the channel keeps at most kMostWaiting silent ones,
    // dropping the oldest as new ones arrive.
    EXPECT_TRUE(runEventsUntil([&] { return closed(silent) == static_cast<std::ptrdiff_t>(extra); }));
    for (size_t i = 0; i < extra; ++i)
        EXPECT_EQ(silent[i]->state(), QLocalSocket::UnconnectedState) << "the oldest went first";
    // Even with the waiting slots full of silent clients, a real launch is still served.
    EXPECT_EQ(handOffFromAnotherProcess(instance.path, {"reopen"}), 0);
    EXPECT_TRUE(runEventsUntil([&] { return instance.received.size() == 1; }));
}
