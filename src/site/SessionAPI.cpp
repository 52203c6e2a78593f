/*
 * Sends one JSON request to the session's site over the shared HTTP client and maps the answer to
 * an ApiResult. The scheduler overload only wraps `done` so that its result is posted to
 * `deliverOn`, then hands off to the plain overload. That overload checks the address, serializes
 * the body and adds the headers. It then sends at once, or sends from inside the device key
 * store's read so that an Authorization header can be added first.
 */
#include "site/SessionAPI.h"

#include "platform/desktop/DeviceKeyStore.h"
#include "util/ProcessConstants.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace norvex {

bool isValidRequestAddress(const std::string& address)
{
    // StrictMode makes a malformed address invalid rather than corrected.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // Both a missing host and any scheme other than http or https fail here.
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "https" || url.scheme() == "http");
}

void SessionAPI::call(const std::string& method, const std::string& path, const std::optional<Json::Value>& body,
                      double timeoutSeconds, std::shared_ptr<Scheduler> deliverOn, Done done) const
{
    call(method, path, body, timeoutSeconds, [deliverOn, done = std::move(done)](ApiResult result) mutable {
        deliverOn->post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
    });
}

void SessionAPI::call(const std::string& method, const std::string& path, const std::optional<Json::Value>& body,
                      double timeoutSeconds, Done done) const
{
    const std::string address = site + path;
    if (!isValidRequestAddress(address) || !connection || !connection->http) {
        // This runs `done` before call returns; through the scheduler overload it is still posted
        // to `deliverOn`.
        done(ApiResult::failure(ApiError{"Bad address.", 0}));
        return;
    }

    HttpRequest request;
    request.method = method;
    request.url = address;
    // Seconds become whole milliseconds: 2.5 gives 2500, and 0.0004 rounds to 0.
    request.timeout = std::chrono::milliseconds(static_cast<long long>(std::llround(timeoutSeconds * 1000)));
    request.lane = lane;
    request.headers.emplace_back("Accept", "application/json");

    if (body) {
        try {
            // The output is compact, and the strict handler throws on a string that is not valid
            // UTF-8, so the request ends as a transport failure.
            request.body = body->dump(-1, ' ', false, Json::Value::error_handler_t::strict);
        } catch (const std::exception& error) {
            done(ApiResult::failure(TransportError{error.what()}));
            return;
        }
    }

    // Keys go only to the service's own sites.
    const bool trusted = std::find(ORIGINS.begin(), ORIGINS.end(), site) != ORIGINS.end();
    if (trusted && claim) request.headers.emplace_back("X-Norvex-Claim-Key", *claim);
    if (body) request.headers.emplace_back("Content-Type", "application/json");

    auto send = [http = connection->http, done = std::move(done)](HttpRequest request) mutable {
        http->send(std::move(request), [done = std::move(done)](HttpResult answer) { done(mapAnswer(answer)); });
    };
    if (!trusted || !connection->deviceKey) return send(std::move(request));
    // A key still being read (at launch, or after the store was locked) holds the request back.
    connection->deviceKey->read(
        [request = std::move(request), send = std::move(send)](std::optional<std::string> key) mutable {
            // Accept sits at index 0, so the key lands second; with no key the request goes out
            // without this header.
            if (key) request.headers.insert(request.headers.begin() + 1, {"Authorization", "Bearer " + *key});
            send(std::move(request));
        });
}

}  // namespace norvex
