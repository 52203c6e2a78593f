#pragma once

#include "site/SessionAPI.h"
#include "util/Json.h"
#include "util/Scheduler.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace norvex {

// Reports the owner's speaking edges to the session, in batches at most every 2 s and once more
// at the end. Its state lives on its own queue ("norvex.ownerspeech").
class OwnerSpeech : public std::enable_shared_from_this<OwnerSpeech> {
public:
    // `name` is the account's name when known, else "You".
    OwnerSpeech(SessionAPI api, std::string name, std::shared_ptr<Scheduler> queue);

    // Any thread; returns at once.
    void add(bool speaking, std::chrono::system_clock::time_point at);
    // Any thread; posts whatever is pending now.
    void flush();
    // Any thread; from now on nothing is posted: what is pending, and every later edge, is dropped.
    void cancel();

    // Milliseconds since the epoch, halves rounded away from zero.
    static std::int64_t epochMillis(std::chrono::system_clock::time_point at);

private:
    void flushNow();
    void deliver(std::vector<Json::Value> batch);

    const std::string name_;
    const SessionAPI api_;
    const std::shared_ptr<Scheduler> queue_;
    std::vector<Json::Value> pending_;  // queue only
    bool scheduled_ = false;            // queue only
    std::atomic<bool> warned_{false};
    std::atomic<bool> cancelled_{false};
};

}  // namespace norvex
