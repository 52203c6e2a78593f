/*
 * Runs the capture-client scan on a worker scheduler and posts its answer back to the main
 * scheduler. A pending flag, shared with the posted tasks, allows only one scan in flight.
 */
#include "app/desktop/calls/CallScanner.h"

#include "capture/CallDetector.h"
#include "platform/pulse/CaptureClients.h"
#include "util/Scheduler.h"

namespace norvex {

// What the worker's task and the main queue's answer share with the scanner; main thread only.
struct QueuedCallScanner::Shared {
    // Set by scan and cleared when the answer reaches the main queue; while it is true, scan
    // refuses new requests.
    bool pending = false;
};

QueuedCallScanner::QueuedCallScanner(std::shared_ptr<CaptureClients> clients, std::shared_ptr<Scheduler> worker,
                                     std::shared_ptr<Scheduler> main)
    : clients_(std::move(clients)),
      worker_(std::move(worker)),
      main_(std::move(main)),
      shared_(std::make_shared<Shared>())
{
}

QueuedCallScanner::~QueuedCallScanner() = default;

bool QueuedCallScanner::scan(std::function<void(CallScanAnswer)> done)
{
    if (shared_->pending) return false;
    shared_->pending = true;
    worker_->post(
        [clients = clients_, main = main_, weak = std::weak_ptr<Shared>(shared_), done = std::move(done)]() mutable {
            CallScanAnswer answer;
            // A failed listing leaves the answer empty, which means who records is unknown.
            if (const auto listed = clients->captureClients()) {
                const CallDetector::Scan found = CallDetector::scan(*listed);
                CallScan scan;
                if (found.call) scan.call = DetectedCall{found.call->app, found.call->bundle};
                scan.using_ = found.usingInput;
                answer = std::move(scan);
            }
            main->post([weak, done = std::move(done), answer = std::move(answer)] {
                // When the scanner was destroyed meanwhile, the answer is dropped and done never
                // runs.
                auto shared = weak.lock();
                if (!shared) return;
                shared->pending = false;
                done(answer);
            });
        });
    return true;
}

}  // namespace norvex
