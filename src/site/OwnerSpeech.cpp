/*
 * Collects the owner's speaking edges as JSON records and sends them in batches to the session.
 * `add` builds each record on the caller's thread and posts it to the queue, where the first
 * pending edge arms a 2 s timer; `flush` drains at once, and `cancel` sets a flag that both `add`
 * and the drain check. Every posted task and callback holds a shared pointer, so the reporter must
 * be owned by a shared_ptr.
 */
#include "site/OwnerSpeech.h"

#include "site/TokenRedaction.h"
#include "util/Log.h"

namespace norvex {

namespace {
constexpr Millis kBatchWait{2000};
constexpr double kTimeoutSeconds = 10;
}  // namespace

OwnerSpeech::OwnerSpeech(SessionAPI api, std::string name, std::shared_ptr<Scheduler> queue)
    : name_(std::move(name)), api_(std::move(api).onRecordingLane()), queue_(std::move(queue))
{
}

std::int64_t OwnerSpeech::epochMillis(std::chrono::system_clock::time_point at)
{
    const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    constexpr std::int64_t kHalfMs = 500000;
    // Rounds to the nearest millisecond with halves away from zero: 1500000 ns gives 2, -1500000
    // ns gives -2, and 1499999 ns gives 1.
    return ns >= 0 ? (ns + kHalfMs) / 1000000 : -((-ns + kHalfMs) / 1000000);
}

void OwnerSpeech::add(bool speaking, std::chrono::system_clock::time_point at)
{
    if (cancelled_) return;
    Json::Value edge = {{"name", name_}, {"at", epochMillis(at)}, {"speaking", speaking}};
    queue_->post([self = shared_from_this(), edge = std::move(edge)]() mutable {
        self->pending_.push_back(std::move(edge));
        // Later edges join the batch that is already waiting for the timer.
        if (self->scheduled_) return;
        self->scheduled_ = true;
        // The armed timer keeps the reporter alive until it has run.
        self->queue_->after(kBatchWait, [self] {
            self->scheduled_ = false;
            self->flushNow();
        });
    });
}

void OwnerSpeech::flush()
{
    queue_->post([self = shared_from_this()] { self->flushNow(); });
}

void OwnerSpeech::cancel()
{
    cancelled_ = true;
}

void OwnerSpeech::flushNow()
{
    // Edges queued before the cancel was seen are dropped here.
    if (cancelled_) pending_.clear();
    if (pending_.empty()) return;
    std::vector<Json::Value> batch;
    // The swap leaves `pending_` empty for edges that arrive while the request is out.
    batch.swap(pending_);
    deliver(std::move(batch));
}

void OwnerSpeech::deliver(std::vector<Json::Value> batch)
{
    const Json::Value body = {{"events", std::move(batch)}};
    // Goes out on the recording lane chosen in the constructor, with a 10 s timeout.
    api_.call("POST", "/api/live/" + api_.token + "/mic-speech", body, kTimeoutSeconds,
              [self = shared_from_this()](ApiResult result) {
                  if (result.ok()) return;
                  // Only the first failure is worth a line; the batch is dropped either way.
                  if (!self->warned_.exchange(true))
                      log("owner voice: not delivered: " + withoutToken(result.description(), self->api_.token));
              });
}

}  // namespace norvex
