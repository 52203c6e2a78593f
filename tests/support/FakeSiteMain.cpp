// The fake site as a program: serves one session so the recorder can be tried by hand (the start,
// answered after 3 s; a short meeting on its event stream; the account check; the deletion).
//   norvex-fake-site [PORT [TOKEN]]
// PORT is 1 to 65535 (any free port when left out). The temporary folder, with the test CA's key,
// goes away when the program ends, also by SIGINT or SIGTERM.
#include "support/FakeSite.h"
#include "support/FakeSiteSession.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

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

// SIGINT and SIGTERM end the event loop, so the program cleans up as after a normal end.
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
}

std::optional<std::uint16_t> readPort(const std::string& text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

int serve(std::uint16_t port, const std::string& token, QCoreApplication& application)
{
    FakeSite site(port);
    if (site.origin().empty()) {
        std::fprintf(stderr, "norvex-fake-site: could not listen\n");
        return 1;
    }
    norvex::test::serveTryOut(site, token);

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
    std::optional<std::uint16_t> port = 0;
    if (argc > 1) port = readPort(argv[1]);
    if (!port) {
        std::fprintf(stderr, "norvex-fake-site: PORT must be a number from 1 to 65535, not \"%s\"\n", argv[1]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    quitOnSignals(application);
    const int status = serve(*port, argc > 2 ? argv[2] : "abcdefghijklmnopqrst", application);
    std::error_code ignored;
    std::filesystem::remove_all(norvex::test::testHome(), ignored);
    return status;
}
