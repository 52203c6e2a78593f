/*
 * Starts Xvfb and learns its display number through -displayfd. The server writes the number to a
 * pipe whose writing end only it inherits, and startServer reads up to the newline. A restartable
 * display instead tries fixed numbers, and restart reuses the one it got after kill. The window
 * manager starts only once the server is up, on its name, and counts as ready when its start-up
 * command's marker appears in its output. Failures leave text in error_. kill and the destructor
 * stop the window manager before the server.
 */
#include "support/PrivateDisplay.h"

#include "support/StopProcess.h"
#include "support/TestEnvironment.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace norvex::test {

namespace {

// What openbox's start-up command prints once openbox manages windows.
constexpr char kWindowManagerReady[] = "norvex-window-manager-ready";

}  // namespace

PrivateDisplay::PrivateDisplay(Options options) : options_(options)
{
    bool started = false;
    if (options.restartable) {
        constexpr int FIRST = 2000;
        constexpr int RANGE = 3000;
        // The pid picks the starting point, so parallel test programs try different numbers. For
        // example, pid 12345 gives offset 345: first :2345, then :2382, stepping 37 and wrapping
        // within 3000.
        const int offset = static_cast<int>(getpid()) % RANGE;
        for (int attempt = 0; attempt < 20 && !started; ++attempt) {
            // Cleared on each try, so only the last failure remains.
            error_.clear();
            started = startServer(":" + std::to_string(FIRST + (offset + attempt * 37) % RANGE));
        }
    } else {
        // An empty name lets Xvfb choose a free number itself and report it.
        started = startServer({});
    }
    if (started && options.windowManager) startWindowManager();
}

PrivateDisplay::~PrivateDisplay()
{
    stopProcess(windowManager_);
    stopProcess(server_);
}

void PrivateDisplay::kill()
{
    stopProcess(windowManager_);
    stopProcess(server_);
}

bool PrivateDisplay::restart()
{
    kill();
    error_.clear();
    // Reuses name_, so clients that kept the name find the new server.
    return startServer(name_);
}

bool PrivateDisplay::startServer(const std::string& fixedName)
{
    int fds[2];
    // O_CLOEXEC keeps both ends out of every child; the child modifier clears it on the writing
    // end in the server only.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = "no pipe for -displayfd";
        return false;
    }
    const int readFd = fds[0];
    const int writeFd = fds[1];
    server_ = std::make_unique<QProcess>();
    server_->setProgram("Xvfb");
    QStringList arguments{"-displayfd",
                          QString::number(writeFd),
                          "-screen",
                          "0",
                          QString("%1x%2x24").arg(options_.width).arg(options_.height),
                          "-nolisten",
                          "tcp",
                          "-auth",
                          "/dev/null",
                          "-noreset"};
    // The fixed display name goes first, as Xvfb's leading argument.
    if (!fixedName.empty()) arguments.prepend(QString::fromStdString(fixedName));
    server_->setArguments(arguments);
    server_->setStandardOutputFile(QProcess::nullDevice());
    server_->setStandardErrorFile(QProcess::nullDevice());
    // Without -noreset the server resets whenever its last client leaves and refuses clients
    // meanwhile. Only the server inherits the pipe's writing end.
    server_->setChildProcessModifier([writeFd] { fcntl(writeFd, F_SETFD, 0); });
    server_->start();
    // The parent closes its writing end so the read sees end-of-file when the server exits, rather
    // than waiting out the limit.
    close(writeFd);
    std::string number;
    pollfd waiting{readFd, POLLIN, 0};
    // Reads until a newline, a timeout, end-of-file or an error.
    while (number.find('\n') == std::string::npos && poll(&waiting, 1, kServiceStartLimitMs) > 0) {
        char buffer[16];
        const ssize_t count = read(readFd, buffer, sizeof buffer);
        if (count <= 0) break;
        number.append(buffer, static_cast<std::size_t>(count));
    }
    close(readFd);
    const auto end = number.find('\n');
    // A missing newline or an empty number is a failure. server_ still holds the process and is
    // stopped later.
    if (end == std::string::npos || end == 0) {
        error_ = "Xvfb did not report its display";
        return false;
    }
    // For example, "5\n" gives ":5".
    name_ = ":" + number.substr(0, end);
    return true;
}

bool PrivateDisplay::startWindowManager()
{
    windowManager_ = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(name_));
    windowManager_->setProcessEnvironment(environment);
    windowManager_->setProgram("openbox");
    // openbox names itself on the root window as it takes the display, well before it manages
    // windows, and drops a map request that comes in between: that window never shows. Its start-up
    // command runs once it manages windows, and prints to openbox's own output.
    windowManager_->setArguments({"--sm-disable", "--startup", QString("echo ") + kWindowManagerReady});
    windowManager_->setStandardErrorFile(QProcess::nullDevice());
    windowManager_->start();
    if (!windowManager_->waitForStarted(kServiceStartLimitMs)) {
        error_ = "openbox did not start";
        return false;
    }
    QByteArray printed;
    // Stops waiting when the marker appears or when openbox stops running. The check below tells
    // those two apart.
    const bool ready = runEventsUntil(
        [&] {
            printed += windowManager_->readAllStandardOutput();
            return printed.contains(kWindowManagerReady) || windowManager_->state() != QProcess::Running;
        },
        std::chrono::milliseconds(kServiceStartLimitMs));
    // An openbox that exits before printing the marker also fails, and its output goes into the
    // message.
    if (!ready || !printed.contains(kWindowManagerReady)) {
        error_ = "openbox did not take the display: " + printed.trimmed().toStdString();
        return false;
    }
    return true;
}

}  // namespace norvex::test
