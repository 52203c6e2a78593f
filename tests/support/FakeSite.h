#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace norvex {
class SerialQueue;
}

namespace norvex::test {

class FakeSiteServer;

// A stand-in for the service's site on one TLS loopback port: scripted HTTP replies (JSON, files,
// event streams, faults) and web sockets, recording every request and every socket frame. It runs
// on a thread of its own; every method may be called from any thread. Its throw-away CA is
// trusted by this process from the moment the first fake site exists.
class FakeSite {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    enum class Fault {
        none,
        stall,        // read the request, never answer
        drop,         // close the connection without an answer
        dropMidBody,  // send the head and half the body, then close
        trickle,      // send the head, then the body a byte at a time, `chunkGap` apart
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        Fault fault = Fault::none;
        Headers headers;                     // extra headers
        std::chrono::milliseconds delay{0};  // the answer leaves this long after the request arrived

        // An event stream: the head, then each chunk in its own write, then the end unless kept open.
        bool stream = false;
        std::vector<std::string> chunks;
        bool keepOpen = false;
        std::chrono::milliseconds keepAliveEvery{0};  // writes ": keep-alive" comments while open
        std::chrono::milliseconds chunkGap{0};        // between chunks, as events come in a meeting

        // A body of this many blanks in chunked transfer encoding, written as fast as the client
        // takes it (see floodedBytes()); the other body fields are not used.
        std::size_t floodBytes = 0;

        static Reply json(std::string body, int status = 200);
        static Reply text(int status, std::string body, std::string contentType = "text/plain");
        static Reply file(std::string bytes, std::string contentType);
        static Reply failing(Fault fault);
        // A JSON answer that takes its time: a byte every `everyByte`, so it never stands still long.
        static Reply trickling(std::string body, std::chrono::milliseconds everyByte);
        static Reply events(std::vector<std::string> chunks, bool keepOpen = false);
        // The same bytes written one at a time.
        static Reply eventsByteByByte(const std::string& bytes, bool keepOpen = false);
        // A 200 answer of `byteCount` bytes with no length announced, as fast as the client reads.
        static Reply flood(std::size_t byteCount);
    };

    struct Request {
        std::string method;
        std::string target;  // path and query as sent
        Headers headers;     // as sent, in order
        std::string body;
        std::chrono::steady_clock::time_point arrival;
        std::string header(const std::string& name) const;  // case-insensitive; "" when absent
        bool hasHeader(const std::string& name) const;
    };

    struct Frame {
        bool binary = false;
        std::string data;
        std::chrono::steady_clock::time_point arrival;
    };

    struct Socket {
        std::string target;  // path and query of the upgrade request
        std::vector<Frame> frames;
        bool open = true;
        int closeCode = 0;         // the client's close code, when it sent one
        size_t countedFrames = 0;  // frames counted but not kept (countFramesOnly)
        size_t countedBytes = 0;
        std::optional<std::chrono::steady_clock::time_point> firstBinary;  // also when frames are only counted
    };

    // Listens on 127.0.0.1: on `port`, or on a free port when 0.
    explicit FakeSite(std::uint16_t port = 0);
    ~FakeSite();
    FakeSite(const FakeSite&) = delete;
    FakeSite& operator=(const FakeSite&) = delete;

    // "https://127.0.0.1:<port>"; empty when the server could not start.
    const std::string& origin() const { return origin_; }
    std::string host() const;  // the authority, "127.0.0.1:<port>"
    std::uint16_t port() const { return port_; }

    // Replies for "METHOD path" (path with its query), used in order; the last one repeats.
    // Anything unscripted gets 404 "Not found.".
    void reply(const std::string& method, const std::string& target, Reply reply);
    // Replies to "METHOD target" computed from each request, in place of the scripted ones. The
    // function runs on the fake site's thread.
    using Responder = std::function<Reply(const Request&)>;
    void respond(const std::string& method, const std::string& target, Responder responder);

    // From now on, requests to "METHOD target" wait unanswered until the test releases them, in
    // any order. Each keeps the reply it drew on arrival (scripted or computed).
    void hold(const std::string& method, const std::string& target);
    struct Held {
        int id = 0;
        Request request;
    };
    std::vector<Held> held() const;  // those still waiting, in arrival order
    std::vector<Held> held(const std::string& method, const std::string& target) const;
    // Answers a held request with the reply it drew, or with `reply`. An unknown id does nothing.
    void release(int id);
    void release(int id, Reply reply);

    // Writes bytes to every open event stream of `target`.
    void push(const std::string& target, const std::string& bytes);
    // Ends every open event stream of `target` (a dropped connection, as the client sees it).
    void endStreams(const std::string& target);
    // Body bytes of flood replies to `target` that their connections took, and how many of those
    // replies are over: written whole or cut off by the client.
    std::size_t floodedBytes(const std::string& target) const;
    int floodsOver(const std::string& target) const;

    // Upgrade requests for `path` (without query) are answered with `status` and no web socket.
    void refuseUpgrades(const std::string& path, int status);
    // Text sent to every web socket of `target` (path without query) as soon as it opens.
    void greet(const std::string& path, std::string text);
    // The same, `delay` after the socket opened.
    void greet(const std::string& path, std::string text, std::chrono::milliseconds delay);
    // Ends every web socket of `path` without a close frame, as a site that goes away does.
    void dropSockets(const std::string& path);
    // Sockets of `path` opened from now on count their frames without keeping them.
    void countFramesOnly(const std::string& path);
    // Sockets of `path` opened from now on hand every text message they receive to `heard`, on the
    // fake site's thread, also when they only count their frames.
    using TextListener = std::function<void(const std::string& text)>;
    void onText(const std::string& path, TextListener heard);
    void sendText(const std::string& path, const std::string& text);
    // The same in a single frame, however long (sendText splits a long message into frames).
    void sendTextInOneFrame(const std::string& path, const std::string& text);
    void closeSockets(const std::string& path, int code, const std::string& reason);
    // Writes `bytes` beneath the web-socket layer of every web socket of `path`, for frames that a
    // well-behaved server never sends (text that is not UTF-8, a head announcing more than follows).
    void sendRawBytes(const std::string& path, const std::string& bytes);
    // Stops reading anything until resumeReading(): the server thread waits, and the kernel's
    // buffers fill, as with a slow peer.
    void pauseReading();
    void resumeReading();

    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& method, const std::string& target) const;
    std::vector<Socket> sockets(const std::string& path) const;
    // Frames received so far on all sockets of `path`, without copying them.
    size_t frameCount(const std::string& path) const;
    int openStreamCount(const std::string& target) const;

    // Main (test) thread: runs its event loop until `condition` holds or `limit` passes.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

private:
    friend class FakeSiteServer;
    // Server thread: records the request as held when its key is held; its id, else 0.
    int holdIfAsked(const Request& request);
    void releaseHeld(int id, std::optional<Reply> reply);

    std::unique_ptr<SerialQueue> thread_;
    FakeSiteServer* server_ = nullptr;  // lives on thread_
    std::string origin_;
    std::uint16_t port_ = 0;

    // Shared with the server thread.
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Reply>> replies_;
    std::vector<Request> requests_;
    std::vector<Socket> sockets_;
    std::map<std::string, std::string> greetings_;
    std::map<std::string, std::chrono::milliseconds> greetingDelays_;
    std::set<std::string> countOnly_;
    std::map<std::string, TextListener> textListeners_;
    std::map<std::string, int> refusedUpgrades_;
    struct Flood {
        std::size_t bytes = 0;
        int over = 0;
    };
    std::map<std::string, Flood> floods_;
    std::condition_variable resume_;
    bool paused_ = false;
    std::map<std::string, Responder> responders_;
    std::set<std::string> holding_;
    std::vector<Held> held_;
    int nextHeldId_ = 1;
};

}  // namespace norvex::test
