#pragma once

#include "platform/net/HttpClient.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace norvex::test {

// An in-memory HTTP client: records every request and answers from scripted replies, either at
// once or when the test releases them.
class FakeHttpClient final : public HttpClient {
public:
    struct Pending {
        HttpRequest request;
        std::function<void(HttpResult)> done;
    };

    // Replies for "METHOD url" (the full address), used in order; the last one repeats.
    void reply(const std::string& method, const std::string& url, HttpResult result)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        scripted_[method + " " + url].push_back(std::move(result));
    }
    void reply(const std::string& method, const std::string& url, int status, std::string body = "")
    {
        reply(method, url, HttpResponse{status, std::move(body)});
    }
    // Drops what was scripted for "METHOD url" before, so this reply holds from the next request on.
    void replyFromNow(const std::string& method, const std::string& url, HttpResult result)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        scripted_[method + " " + url] = {std::move(result)};
    }
    // When set, requests wait in pending() until answer() releases them.
    void holdReplies(bool hold) { hold_ = hold; }

    void send(HttpRequest request, std::function<void(HttpResult)> done) override
    {
        HttpResult result = TransportError{"no reply scripted for " + request.method + " " + request.url};
        {
            std::lock_guard<std::mutex> guard(mutex_);
            requests_.push_back(request);
            if (hold_) {
                pending_.push_back({std::move(request), std::move(done)});
                return;
            }
            auto found = scripted_.find(request.method + " " + request.url);
            if (found != scripted_.end() && !found->second.empty()) {
                result = found->second.front();
                if (found->second.size() > 1) found->second.pop_front();
            }
        }
        done(std::move(result));
    }

    // Answers the oldest held request.
    void answer(HttpResult result) { answerAt(0, std::move(result)); }
    // Answers the held request at `index` (0 is the oldest), so answers can come in any order.
    void answerAt(size_t index, HttpResult result)
    {
        Pending next;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            next = std::move(pending_.at(index));
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
        }
        next.done(std::move(result));
    }
    // The held requests, oldest first.
    std::vector<HttpRequest> pendingRequests() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        std::vector<HttpRequest> waiting;
        for (const Pending& pending : pending_) waiting.push_back(pending.request);
        return waiting;
    }

    // Answers the oldest held request for "METHOD url", in whatever order the test likes; false
    // when none is held.
    bool answer(const std::string& method, const std::string& url, HttpResult result)
    {
        Pending next;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            const auto found = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& held) {
                return held.request.method == method && held.request.url == url;
            });
            if (found == pending_.end()) return false;
            next = std::move(*found);
            pending_.erase(found);
        }
        next.done(std::move(result));
        return true;
    }

    std::vector<HttpRequest> requests() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return requests_;
    }
    size_t pendingCount() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return pending_.size();
    }
    void clearRequests()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        requests_.clear();
    }
    // Forgets the held requests unanswered. A test's fixture calls it at its end: a held request's
    // callback may hold its sender, which holds this client, a cycle nothing else breaks.
    void dropPending()
    {
        std::deque<Pending> dropped;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            dropped.swap(pending_);
        }
        // Released outside the lock: a sender's destructor may call back in.
    }

    static std::string header(const HttpRequest& request, const std::string& name)
    {
        for (const auto& [key, value] : request.headers)
            if (key == name) return value;
        return "";
    }
    static bool hasHeader(const HttpRequest& request, const std::string& name)
    {
        for (const auto& [key, value] : request.headers)
            if (key == name) return true;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<HttpResult>> scripted_;
    std::vector<HttpRequest> requests_;
    std::deque<Pending> pending_;
    bool hold_ = false;
};

}  // namespace norvex::test
