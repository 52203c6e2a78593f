// The fake site as a program: serves one session so the recorder can be tried by hand (the start,
// answered after 3 s; a short meeting on its event stream, finished with its notes after the
// recording's stop; the session's pages and chat; the account check and the sign-in page; the deletion).
//   norvex-fake-site [--report-audio] [--no-start-delay] [PORT [TOKEN]]
// PORT is 1 to 65535 (any free port when left out). --no-start-delay answers the start at once, so
// that a benchmark times the recorder and not the site. With --report-audio the session's audio frames
// are only counted, and the first binary frame of each audio socket is reported on standard output
// as "first-frame INDEX NANOSECONDS" on the system's monotonic clock, for the benchmark. The temporary
// folder, with the test CA's key, goes away when the program ends, also by SIGINT or SIGTERM.
#include "support/FakeSite.h"
#include "support/FakeSiteSession.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using norvex::test::FakeSite;

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT, SIGTERM and SIGHUP (its terminal closed) end the event loop, so the program cleans up as after a normal end.
void quitOnSignals(QCoreApplication& application)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

std::optional<std::uint16_t> readPort(const std::string& text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Polls the audio sockets and prints when each one first carried audio.
void reportFirstFrames(FakeSite& site, const std::string& audioPath, QCoreApplication& application)
{
    auto* poll = new QTimer(&application);
    auto reported = std::make_shared<size_t>(0);
    QObject::connect(poll, &QTimer::timeout, &application, [&site, audioPath, reported] {
        const auto sockets = site.sockets(audioPath);
        while (*reported < sockets.size() && sockets[*reported].firstBinary) {
            const auto at = sockets[*reported].firstBinary->time_since_epoch();
            std::printf("first-frame %zu %lld\n", *reported,
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count()));
            std::fflush(stdout);
            ++*reported;
        }
    });
    poll->start(5);
}

int serve(std::uint16_t port, const std::string& token, bool reportAudio, std::chrono::milliseconds startDelay,
          QCoreApplication& application)
{
    FakeSite site(port);
    if (site.origin().empty()) {
        std::fprintf(stderr, "norvex-fake-site: could not listen\n");
        return 1;
    }
    norvex::test::serveTryOut(site, token, startDelay);
    if (reportAudio) {
        const std::string live = "/api/live/" + token;
        site.countFramesOnly(live + "/audio");
        reportFirstFrames(site, live + "/audio", application);
    }

    std::printf("origin:   %s\n", site.origin().c_str());
    std::printf("page:     %s/r/%s\n", site.origin().c_str(), token.c_str());
    std::printf("run the app with:\n  NORVEX_ORIGINS=%s SSL_CERT_FILE=%s\n", site.origin().c_str(),
                norvex::test::TestCertificates::get().caFile.c_str());
    std::fflush(stdout);
    return application.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool reportAudio = std::erase(args, "--report-audio") > 0;
    const std::chrono::milliseconds startDelay =
        std::erase(args, "--no-start-delay") > 0 ? std::chrono::milliseconds(0) : std::chrono::seconds(3);
    std::optional<std::uint16_t> port = 0;
    if (!args.empty()) port = readPort(args[0]);
    if (!port) {
        std::fprintf(stderr, "norvex-fake-site: PORT must be a number from 1 to 65535, not \"%s\"\n", args[0].c_str());
        return 2;
    }
    QCoreApplication application(argc, argv);
    quitOnSignals(application);
    const int status =
        serve(*port, args.size() > 1 ? args[1] : "abcdefghijklmnopqrst", reportAudio, startDelay, application);
    std::error_code ignored;
    std::filesystem::remove_all(norvex::test::testHome(), ignored);
    return status;
}
