#include "platform/desktop/linux/SignalTerminationNotice.h"

#include "util/Log.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <csignal>

namespace norvex {

namespace {

std::atomic<int> writeEnd{-1};
std::atomic<pid_t> ownPid{-1};

constexpr char kTermRequest = 1;
constexpr char kRaisedInside = 2;
constexpr char kInterruptRequest = 3;

void onSignal(int signal, siginfo_t* info, void*)
{
    const int fd = writeEnd.load();
    if (fd < 0) return;
    // GLib raises SIGTERM in its own process when a D-Bus connection made with exit-on-close (the
    // secret store's) loses the bus. That is no log-out: the recording must go on.
    const bool raisedInside = signal == SIGTERM && info && info->si_pid == ownPid.load() &&
                              (info->si_code == SI_TKILL || info->si_code == SI_USER);
    const char byte = raisedInside ? kRaisedInside : signal == SIGINT ? kInterruptRequest : kTermRequest;
    // Nothing else is safe here; a full pipe already holds a pending request.
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
}

}  // namespace

SignalTerminationNotice::SignalTerminationNotice()
{
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        char bytes[16];
        std::string asker;  // the first request's signal; the process ends on it
        bool raisedInside = false;
        for (ssize_t count; (count = ::read(pipe_[0], bytes, sizeof bytes)) > 0;) {
            for (ssize_t i = 0; i < count; ++i) {
                if (bytes[i] == kRaisedInside) {
                    raisedInside = true;
                } else if (asker.empty()) {
                    asker = bytes[i] == kInterruptRequest ? "SIGINT" : "SIGTERM";
                }
            }
        }
        if (raisedInside)
            log("termination: ignored a SIGTERM raised inside this process (a library lost its D-Bus "
                "connection); going on");
        if (!asker.empty() && onRequest_) onRequest_(asker);
    });
}

SignalTerminationNotice::~SignalTerminationNotice()
{
    writeEnd.store(-1);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    notifier_.reset();
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void SignalTerminationNotice::watch(std::function<void(const std::string& asker)> onRequest)
{
    onRequest_ = std::move(onRequest);
    if (pipe_[1] < 0) return;
    ownPid.store(::getpid());
    writeEnd.store(pipe_[1]);
    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace norvex
