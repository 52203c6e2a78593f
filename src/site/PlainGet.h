#pragma once

#include "platform/net/HttpClient.h"
#include "util/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace norvex {

// A GET of a full address with no header of ours (no device key, no claim) for files that the site
// serves to anyone. Returns false, and sends nothing, unless the address is an http or https
// address with a host. `done` runs on `deliverOn` with whatever HTTP answer came, of any status;
// an answer over `maxAnswerBytes` ends as a transport failure.
bool plainGet(HttpClient& http, const std::string& address, Millis timeout, std::shared_ptr<Scheduler> deliverOn,
              std::function<void(HttpResult)> done, std::size_t maxAnswerBytes = kMaxAnswerBytes);

}  // namespace norvex
