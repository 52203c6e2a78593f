/*
 * Forks and execs dbus-daemon with a config file written into the given folder, listening on a
 * socket there. The daemon prints its address on fd 3, through a pipe that start reads and then
 * exports as DBUS_SESSION_BUS_ADDRESS for the rest of the process. The child asks for SIGTERM when
 * its parent dies, and the destructor sends SIGTERM and reaps it. Any failure before the address
 * arrives returns null.
 */
#include "support/PrivateSessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace norvex::test {

namespace {

constexpr int kAddressFd = 3;
constexpr int kStartLimitMs = 10000;

bool writeConfig(const std::string& path, const std::string& socketPath)
{
    std::ofstream config(path);
    // The config has session type, one unix socket, EXTERNAL auth and a policy that lets any
    // client own any name and send anywhere. It lists no service folders, so nothing can be
    // activated.
    config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>session</type>\n"
              "  <listen>unix:path="
           << socketPath
           << "</listen>\n"
              "  <auth>EXTERNAL</auth>\n"
              "  <policy context=\"default\">\n"
              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n"
              "    <allow own=\"*\"/>\n"
              "  </policy>\n"
              "</busconfig>\n";
    // The stream state after writing: false if the file could not be opened or written.
    return static_cast<bool>(config);
}

// The first line the daemon writes on `fd`, within the start limit.
std::string readAddress(int fd)
{
    std::string address;
    pollfd waiting{fd, POLLIN, 0};
    char c = 0;
    while (poll(&waiting, 1, kStartLimitMs) > 0 && read(fd, &c, 1) == 1 && c != '\n') address += c;
    // Text without a final newline, after a timeout or the daemon's exit, is thrown away.
    return c == '\n' ? address : std::string();
}

}  // namespace

std::unique_ptr<PrivateSessionBus> PrivateSessionBus::start(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string configPath = folder + "/bus.conf";
    if (!writeConfig(configPath, folder + "/bus")) return nullptr;

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return nullptr;
    const std::string configArgument = "--config-file=" + configPath;
    const std::string addressArgument = "--print-address=" + std::to_string(kAddressFd);
    const pid_t pid = fork();
    if (pid < 0) return nullptr;
    if (pid == 0) {
        // The daemon goes when this process goes, also when a test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the pipe's writing end already is fd 3, dup2 would change nothing and leave
        // close-on-exec set, so the flag is cleared directly. Otherwise dup2 makes a copy without
        // it.
        if (pipeFds[1] == kAddressFd) {
            fcntl(kAddressFd, F_SETFD, 0);
        } else {
            dup2(pipeFds[1], kAddressFd);
        }
        // Its complaints (such as an fd limit it may not raise) are no test's business.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        execlp("dbus-daemon", "dbus-daemon", configArgument.c_str(), "--nofork", addressArgument.c_str(),
               static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit leaves the forked copy of the parent's state without
        // running its exit handlers.
        _exit(127);
    }
    // The parent closes its writing end so the read sees end-of-file if the daemon exits.
    close(pipeFds[1]);
    const std::string address = readAddress(pipeFds[0]);
    close(pipeFds[0]);
    if (address.empty()) {
        // The daemon may be running without having printed an address, so it is stopped and
        // reaped.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return nullptr;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return std::unique_ptr<PrivateSessionBus>(new PrivateSessionBus(pid, address));
}

PrivateSessionBus::~PrivateSessionBus()
{
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}  // namespace norvex::test
