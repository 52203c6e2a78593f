#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace norvex {

// The connections a request may take. Polls, downloads and uploads share theirs; the requests a
// running recording depends on have their own, so slow answers to the others never hold them back.
enum class HttpLane { shared, recording };

// The longest answer a request takes unless it says otherwise: a JSON answer is far smaller.
inline constexpr std::size_t kMaxAnswerBytes = 16 * 1024 * 1024;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they are sent
    std::optional<std::string> body;
    // A file whose bytes are the body, read as they are sent, so a large file never sits in
    // memory. Used instead of `body`; a file that cannot be opened fails the request.
    std::optional<std::string> bodyFile;
    // The deadline of the whole request, from connecting to the answer's last byte.
    std::chrono::milliseconds timeout{30000};
    // Counts the time-out only while nothing moves instead, for a long upload of a large file.
    bool timeoutWhileIdle = false;
    // A longer answer ends the request as a failure as soon as it is announced or has arrived;
    // no more than this is ever held.
    std::size_t maxAnswerBytes = kMaxAnswerBytes;
    HttpLane lane = HttpLane::shared;
};

// An HTTP answer of any status, with its body bytes exactly as received.
struct HttpResponse {
    int status = 0;
    std::string body;
};

// A failure below HTTP: no connection, time-out, cancellation, TLS, an answer over its bound or
// broken on the way (cut off, or not to be decompressed), whatever status it began with, or an
// unsendable request.
struct TransportError {
    std::string description;
    bool timedOut = false;
};

using HttpResult = std::variant<HttpResponse, TransportError>;

// A cookie-less HTTP client: nothing is kept between requests, redirects are followed only within
// the same origin, TLS is always verified, and every status reaches the caller as a response.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Any thread. `done` runs once, on a thread of the client's choosing.
    virtual void send(HttpRequest request, std::function<void(HttpResult)> done) = 0;
};

}  // namespace norvex
