#include "support/LeftoverCleaner.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace norvex::test {

namespace {

constexpr char kMarkVariable[] = "NORVEX_TEST_PROGRAM_MARK";
// How long the processes left over get to end on SIGTERM (an X server removes its lock file)
// before they are killed.
constexpr std::chrono::milliseconds kGrace{3000};
constexpr std::chrono::milliseconds kGiveUp{10000};
constexpr std::chrono::milliseconds kRecheck{50};

// Whether the environment a process started with holds `entry` ("NAME=value"). A process that
// has ended and not yet been reaped shows none.
bool startedWith(const std::filesystem::path& environPath, const std::string& entry)
{
    std::ifstream file(environPath, std::ios::binary);
    const std::string environment{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (std::size_t at = 0; at < environment.size();) {
        const std::size_t end = std::min(environment.find('\0', at), environment.size());
        if (environment.compare(at, end - at, entry) == 0) return true;
        at = end + 1;
    }
    return false;
}

std::vector<pid_t> markedProcesses(const std::string& entry)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& directory : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = directory.path().filename().string();
        pid_t pid = 0;
        const auto parsed = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (parsed.ec != std::errc() || parsed.ptr != name.data() + name.size() || pid == getpid()) continue;
        if (startedWith(directory.path() / "environ", entry)) found.push_back(pid);
    }
    return found;
}

// Stops the marked processes, also those that a stopping one starts meanwhile.
void endMarkedProcesses(const std::string& entry)
{
    const auto begun = std::chrono::steady_clock::now();
    for (;;) {
        const std::vector<pid_t> left = markedProcesses(entry);
        const auto spent = std::chrono::steady_clock::now() - begun;
        if (left.empty() || spent > kGiveUp) return;
        for (const pid_t pid : left) kill(pid, spent < kGrace ? SIGTERM : SIGKILL);
        std::this_thread::sleep_for(kRecheck);
    }
}

std::string randomMark()
{
    std::random_device random;
    return std::to_string(getpid()) + "-" + std::to_string(random()) + std::to_string(random());
}

// In the helper: returns when every copy of the pipe's writing end has closed, that is when the
// program has ended.
void waitForTheEnd(int readFd)
{
    char byte = 0;
    for (;;) {
        const ssize_t count = read(readFd, &byte, 1);
        if (count == 0 || (count < 0 && errno != EINTR)) return;
    }
}

}  // namespace

void startLeftoverCleaner(const std::string& folder)
{
    const std::string mark = randomMark();
    const std::string entry = std::string(kMarkVariable) + "=" + mark;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t helper = fork();
    if (helper < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (helper == 0) {
        close(fds[1]);
        // Out of the program's session and process group, so what ends the program (a signal to
        // its group, the terminal's Ctrl-C) leaves the helper to clean up; and off the program's
        // output, so whoever reads that sees its end when the program ends.
        setsid();
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, SIG_IGN);
        const int nowhere = open("/dev/null", O_RDWR);
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(nowhere, fd);
        waitForTheEnd(fds[0]);
        endMarkedProcesses(entry);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        _exit(0);
    }
    // The writing end stays open in this process alone (close-on-exec) until it ends.
    close(fds[0]);
    setenv(kMarkVariable, mark.c_str(), 1);
    const std::string temporary = folder + "/tmp";
    std::error_code ignored;
    std::filesystem::create_directories(temporary, ignored);
    setenv("TMPDIR", temporary.c_str(), 1);
}

}  // namespace norvex::test
