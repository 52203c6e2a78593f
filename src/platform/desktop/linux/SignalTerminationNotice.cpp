#include "platform/desktop/linux/SignalTerminationNotice.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <csignal>

namespace norvex {

namespace {

std::atomic<int> writeEnd{-1};

void onSignal(int)
{
    const int fd = writeEnd.load();
    if (fd < 0) return;
    const char byte = 1;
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
        bool requested = false;
        while (::read(pipe_[0], bytes, sizeof bytes) > 0) requested = true;
        if (requested && onRequest_) onRequest_();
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

void SignalTerminationNotice::watch(std::function<void()> onRequest)
{
    onRequest_ = std::move(onRequest);
    if (pipe_[1] < 0) return;
    writeEnd.store(pipe_[1]);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace norvex
