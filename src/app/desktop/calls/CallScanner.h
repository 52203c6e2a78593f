#pragma once

#include "app/core/AppCapture.h"

#include <functional>
#include <memory>
#include <optional>

namespace norvex {

class CaptureClients;
class Scheduler;

// A scan's answer: nothing when the sound server could not be asked, so that who records is unknown.
using CallScanAnswer = std::optional<CallScan>;

// The call detector's answer, read away from the main thread: a sound server that hangs must never
// freeze the tray or the windows.
class CallScanSource {
public:
    virtual ~CallScanSource() = default;
    // Main thread. Asks for a scan; `done` runs later on the main thread with its answer. False,
    // and `done` never runs, while the previous scan has not answered yet.
    virtual bool scan(std::function<void(CallScanAnswer)> done) = 0;
};

// Scans the capture clients on a worker queue and hands the answer to the main queue.
class QueuedCallScanner final : public CallScanSource {
public:
    QueuedCallScanner(std::shared_ptr<CaptureClients> clients, std::shared_ptr<Scheduler> worker,
                      std::shared_ptr<Scheduler> main);
    ~QueuedCallScanner() override;

    bool scan(std::function<void(CallScanAnswer)> done) override;

private:
    struct Shared;
    std::shared_ptr<CaptureClients> clients_;
    std::shared_ptr<Scheduler> worker_;
    std::shared_ptr<Scheduler> main_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace norvex
