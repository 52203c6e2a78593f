#pragma once

// The session link of the site benchmarks, open to the fake site's session, with what became of what
// the site sent: the link's callbacks may run on its own thread, so the outcome is atomic.
#include "platform/net/qt/QtWebSocket.h"
#include "site/SessionLink.h"
#include "support/FakeSite.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"

#include <atomic>
#include <memory>
#include <string>

namespace norvex::bench {

class WatchedLink {
public:
    // Opens the link to the session `token` of the site at `origin`; its end sets the outcome
    // "ended_as_lost" or "ended" unless another came first.
    WatchedLink(const std::string& origin, const std::string& token)
        : link_(SessionLink::make(origin + "/r/" + token,
                                  {std::make_shared<QtWebSocketFactory>(), std::make_shared<SerialQueue>("norvex.link"),
                                   std::make_shared<MainQueue>(), [] { return false; }}))
    {
        link_->onReady = [this] { ready_ = true; };
        link_->onEnded = [this](const std::string&, bool lost) { settle(lost ? "ended_as_lost" : "ended"); };
        link_->open();
    }
    // Ends the link and waits until it is gone.
    ~WatchedLink()
    {
        std::weak_ptr<SessionLink> weak = link_;
        link_->finish();
        link_.reset();
        test::FakeSite::waitUntil([&] { return weak.expired(); });
    }
    WatchedLink(const WatchedLink&) = delete;
    WatchedLink& operator=(const WatchedLink&) = delete;

    SessionLink& link() { return *link_; }
    bool waitUntilReady()
    {
        return test::FakeSite::waitUntil([&] { return ready_.load(); });
    }
    // Sets the outcome unless one is already set.
    void settle(const char* outcome)
    {
        const char* none = nullptr;
        outcome_.compare_exchange_strong(none, outcome);
    }
    std::atomic<const char*>& outcome() { return outcome_; }

private:
    std::shared_ptr<SessionLink> link_;
    std::atomic<bool> ready_ = false;
    std::atomic<const char*> outcome_ = nullptr;
};

}  // namespace norvex::bench
