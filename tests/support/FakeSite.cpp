/*
 * The test-facing half of the fake site. Configuration calls store replies, greetings, listeners
 * and refusals in maps under the mutex, and the server thread reads those maps. Actions on live
 * connections are posted to the SerialQueue where the FakeSiteServer lives. The constructor
 * creates that server synchronously, so the port and origin are known once it returns. Queries
 * copy the recorded requests and sockets under the same mutex, while openStreamCount asks the
 * server on its own thread and waits for the answer.
 */
#include "support/FakeSite.h"

#include "support/FakeSiteServer.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"
#include "util/SerialQueue.h"

#include <algorithm>
#include <cctype>

namespace norvex::test {

namespace {

// Names compare case-insensitively byte by byte. The cast to unsigned char keeps tolower defined
// for bytes above 127. Names of different lengths never match.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

FakeSite::Reply FakeSite::Reply::json(std::string body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeSite::Reply FakeSite::Reply::text(int status, std::string body, std::string contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

FakeSite::Reply FakeSite::Reply::file(std::string bytes, std::string contentType)
{
    return text(200, std::move(bytes), std::move(contentType));
}

FakeSite::Reply FakeSite::Reply::failing(Fault fault)
{
    // The fault decides how much of this body reaches the client; the body gives dropMidBody
    // something to cut in half.
    Reply reply = text(200, "{\"partial\":\"this body never arrives whole\"}", "application/json");
    reply.fault = fault;
    return reply;
}

FakeSite::Reply FakeSite::Reply::trickling(std::string body, std::chrono::milliseconds everyByte)
{
    Reply reply = json(std::move(body));
    reply.fault = Fault::trickle;
    reply.chunkGap = everyByte;
    return reply;
}

FakeSite::Reply FakeSite::Reply::events(std::vector<std::string> chunks, bool keepOpen)
{
    Reply reply;
    reply.contentType = "text/event-stream";
    reply.stream = true;
    reply.chunks = std::move(chunks);
    reply.keepOpen = keepOpen;
    return reply;
}

FakeSite::Reply FakeSite::Reply::eventsByteByByte(const std::string& bytes, bool keepOpen)
{
    std::vector<std::string> chunks;
    // Each byte becomes a chunk of its own, so "ab" gives the chunks "a" and "b", each written
    // separately.
    for (char c : bytes) chunks.emplace_back(1, c);
    return events(std::move(chunks), keepOpen);
}

FakeSite::Reply FakeSite::Reply::flood(std::size_t byteCount)
{
    Reply reply;
    reply.floodBytes = byteCount;
    // Only the byte count and this header are set; the status stays the default 200.
    reply.headers = {{"Transfer-Encoding", "chunked"}};
    return reply;
}

std::string FakeSite::Request::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return "";
}

bool FakeSite::Request::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

FakeSite::FakeSite(std::uint16_t port) : thread_(std::make_unique<SerialQueue>("fakesite"))
{
    // The test CA is trusted before listening starts, so even the first connection to this site
    // can be verified.
    trustTestCertificates();
    // sync blocks until the server exists and port_ is set, and the origin below depends on that.
    thread_->sync([this, port] {
        server_ = new FakeSiteServer(*this, thread_->context());
        port_ = server_->listen(port);
    });
    // A port of zero means listening failed, and origin_ then stays empty.
    if (port_) origin_ = "https://" + host();
}

FakeSite::~FakeSite()
{
    // Wakes a server thread paused in pauseReading first; otherwise its queued wait would never
    // return.
    resumeReading();
    // The server is a child of the thread's context and ends with it.
    thread_.reset();
}

std::string FakeSite::host() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

void FakeSite::reply(const std::string& method, const std::string& target, Reply reply)
{
    std::lock_guard<std::mutex> guard(mutex_);
    replies_[method + " " + target].push_back(std::move(reply));
}

void FakeSite::push(const std::string& target, const std::string& bytes)
{
    // Live connections belong to the server thread, so the write is posted there and happens after
    // this call returns.
    thread_->post([this, target, bytes] { server_->push(target, bytes); });
}

void FakeSite::endStreams(const std::string& target)
{
    thread_->post([this, target] { server_->endStreams(target); });
}

std::size_t FakeSite::floodedBytes(const std::string& target) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = floods_.find(target);
    return found == floods_.end() ? 0 : found->second.bytes;
}

int FakeSite::floodsOver(const std::string& target) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = floods_.find(target);
    return found == floods_.end() ? 0 : found->second.over;
}

void FakeSite::greet(const std::string& path, std::string text)
{
    std::lock_guard<std::mutex> guard(mutex_);
    greetings_[path] = std::move(text);
}

void FakeSite::greet(const std::string& path, std::string text, std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> guard(mutex_);
    greetings_[path] = std::move(text);
    greetingDelays_[path] = delay;
}

void FakeSite::dropSockets(const std::string& path)
{
    thread_->post([this, path] { server_->dropSockets(path); });
}

void FakeSite::countFramesOnly(const std::string& path)
{
    std::lock_guard<std::mutex> guard(mutex_);
    countOnly_.insert(path);
}

void FakeSite::onText(const std::string& path, TextListener heard)
{
    std::lock_guard<std::mutex> guard(mutex_);
    textListeners_[path] = std::move(heard);
}

void FakeSite::refuseUpgrades(const std::string& path, int status)
{
    std::lock_guard<std::mutex> guard(mutex_);
    refusedUpgrades_[path] = status;
}

void FakeSite::sendText(const std::string& path, const std::string& text)
{
    thread_->post([this, path, text] { server_->sendText(path, text); });
}

void FakeSite::sendTextInOneFrame(const std::string& path, const std::string& text)
{
    thread_->post([this, path, text] { server_->sendText(path, text, text.size()); });
}

void FakeSite::sendRawBytes(const std::string& path, const std::string& bytes)
{
    thread_->post([this, path, bytes] { server_->sendRawBytes(path, bytes); });
}

void FakeSite::closeSockets(const std::string& path, int code, const std::string& reason)
{
    thread_->post([this, path, code, reason] { server_->closeSockets(path, code, reason); });
}

void FakeSite::pauseReading()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // The flag is set before the wait is posted; tasks already queued ahead of the wait still
        // run, and the server thread blocks only when it reaches that task.
        paused_ = true;
    }
    thread_->post([this] {
        // The wait keeps the server thread inside one queued task, so nothing after it runs until
        // resumeReading clears the flag. The predicate also covers a resume that arrived before
        // the wait began.
        std::unique_lock<std::mutex> lock(mutex_);
        resume_.wait(lock, [this] { return !paused_; });
    });
}

void FakeSite::resumeReading()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        paused_ = false;
    }
    // Notified after the lock is released; the predicate makes an early or spurious wakeup
    // harmless.
    resume_.notify_all();
}

std::vector<FakeSite::Request> FakeSite::requests() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
}

std::vector<FakeSite::Request> FakeSite::requests(const std::string& method, const std::string& target) const
{
    std::vector<Request> matching;
    // Filters a copy taken under the lock, so the loop runs unlocked and may move entries out.
    for (Request& request : requests())
        if (request.method == method && request.target == target) matching.push_back(std::move(request));
    return matching;
}

std::vector<FakeSite::Socket> FakeSite::sockets(const std::string& path) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<Socket> matching;
    // Sockets match on the target's path with the query cut off; e.g. "/ws?x=1" matches "/ws", and
    // a target without '?' is compared whole.
    for (const Socket& socket : sockets_)
        if (socket.target.substr(0, socket.target.find('?')) == path) matching.push_back(socket);
    return matching;
}

size_t FakeSite::frameCount(const std::string& path) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    size_t count = 0;
    for (const Socket& socket : sockets_)
        if (socket.target.substr(0, socket.target.find('?')) == path)
            count += socket.frames.size() + socket.countedFrames;
    return count;
}

int FakeSite::openStreamCount(const std::string& target) const
{
    int count = 0;
    // Runs on the server thread, and the caller blocks until the count comes back.
    thread_->sync([&] { count = server_->openStreamCount(target); });
    return count;
}

bool FakeSite::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    return runEventsUntil(condition, limit);
}

}  // namespace norvex::test
