/*
 * Sends a GET without any of the client's own headers and hands the answer to the caller's
 * scheduler.
 */
#include "site/PlainGet.h"

#include "site/SessionAPI.h"

namespace norvex {

bool plainGet(HttpClient& http, const std::string& address, Millis timeout, std::shared_ptr<Scheduler> deliverOn,
              std::function<void(HttpResult)> done, std::size_t maxAnswerBytes)
{
    if (!isValidRequestAddress(address)) return false;
    HttpRequest request;
    request.url = address;
    request.timeout = timeout;
    request.maxAnswerBytes = maxAnswerBytes;
    http.send(std::move(request), [deliverOn = std::move(deliverOn), done = std::move(done)](HttpResult answer) {
        // The answer is posted again so that `done` runs on `deliverOn`, whatever thread the
        // client answers on.
        deliverOn->post([done, answer = std::move(answer)] { done(answer); });
    });
    return true;
}

}  // namespace norvex
