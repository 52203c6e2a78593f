// Replies computed from the request, and replies held until the test releases them.
#include "support/FakeSite.h"
#include "support/FakeSiteServer.h"
#include "util/SerialQueue.h"

namespace norvex::test {

namespace {

// Key shared by responders_ and holding_, for example "GET /api/x?a=1". The target keeps its query
// string, so a request matches only when its target is exactly the same.
std::string keyOf(const std::string& method, const std::string& target)
{
    return method + " " + target;
}

}  // namespace

void FakeSite::respond(const std::string& method, const std::string& target, Responder responder)
{
    std::lock_guard<std::mutex> guard(mutex_);
    responders_[keyOf(method, target)] = std::move(responder);
}

void FakeSite::hold(const std::string& method, const std::string& target)
{
    std::lock_guard<std::mutex> guard(mutex_);
    holding_.insert(keyOf(method, target));
}

// Returns 0 when the request's key is not held. Otherwise it records the request in held_ under a
// new id from nextHeldId_ and returns that id. The server's answer treats 0 as "not held".
int FakeSite::holdIfAsked(const Request& request)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!holding_.contains(keyOf(request.method, request.target))) return 0;
    const int id = nextHeldId_++;
    held_.push_back({id, request});
    return id;
}

std::vector<FakeSite::Held> FakeSite::held() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return held_;
}

// Filters a copy taken under the lock, so moving entries out of it leaves held_ untouched.
std::vector<FakeSite::Held> FakeSite::held(const std::string& method, const std::string& target) const
{
    std::vector<Held> matching;
    for (Held& waiting : held())
        if (waiting.request.method == method && waiting.request.target == target)
            matching.push_back(std::move(waiting));
    return matching;
}

void FakeSite::release(int id)
{
    releaseHeld(id, std::nullopt);
}

void FakeSite::release(int id, Reply reply)
{
    releaseHeld(id, std::move(reply));
}

void FakeSite::releaseHeld(int id, std::optional<Reply> reply)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // An id that is not held, or is already released, changes nothing. Because the entry is
        // erased first, a second release of the same id never reaches the server.
        if (std::erase_if(held_, [id](const Held& waiting) { return waiting.id == id; }) == 0) return;
    }
    // Posted after the lock is released; the server looks the id up in its parked_ replies and
    // sends either the given reply or the one it parked.
    thread_->post([this, id, reply = std::move(reply)] { server_->release(id, reply); });
}

}  // namespace norvex::test
