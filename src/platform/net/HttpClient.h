#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace norvex {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they are sent
    std::optional<std::string> body;
    // A file whose bytes are the body, read as they are sent, so a large file never sits in
    // memory. Used instead of `body`; a file that cannot be opened fails the request.
    std::optional<std::string> bodyFile;
    std::chrono::milliseconds timeout{30000};
};

// An HTTP answer of any status, with its body bytes exactly as received.
struct HttpResponse {
    int status = 0;
    std::string body;
};

// A failure below HTTP: no connection, time-out, cancellation, TLS, or an unsendable request.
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
