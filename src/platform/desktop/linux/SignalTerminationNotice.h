#pragma once

#include "platform/desktop/TerminationNotice.h"

#include <memory>

class QSocketNotifier;

namespace norvex {

// SIGTERM and SIGINT, carried from the signal handler to the main loop through a pipe: the
// handler only writes one byte. A SIGTERM that this process raised itself is no request to end:
// it is logged and ignored. One per process.
class SignalTerminationNotice final : public TerminationNotice {
public:
    SignalTerminationNotice();
    ~SignalTerminationNotice() override;

    void watch(std::function<void(const std::string& asker)> onRequest) override;

private:
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(const std::string& asker)> onRequest_;
};

}  // namespace norvex
