#pragma once

#include "platform/net/HttpClient.h"
#include "site/ApiError.h"
#include "util/Json.h"
#include "util/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

class DeviceKeyStore;

// What every site request needs from the platform: the shared HTTP client and the device key.
struct SiteConnection {
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<DeviceKeyStore> deviceKey;  // null: no key is ever sent
};

// The site and session one set of requests goes to. A plain value; copies share the connection.
struct SessionAPI {
    std::string site;                  // "https://" + authority, no trailing "/"
    std::string token;                 // callers put it into their paths
    std::optional<std::string> claim;  // while no account owns the session
    std::shared_ptr<SiteConnection> connection;
    HttpLane lane = HttpLane::shared;

    // The same on the connections of the requests a running recording depends on.
    SessionAPI onRecordingLane() const
    {
        SessionAPI api = *this;
        api.lane = HttpLane::recording;
        return api;
    }

    using Done = std::function<void(ApiResult)>;

    // Sends one JSON request: `path` starts with "/" and holds everything after the origin. The
    // device key and the claim go only to a site that is one of ORIGINS. `done` runs on `deliverOn`.
    void call(const std::string& method, const std::string& path, const std::optional<Json::Value>& body,
              double timeoutSeconds, std::shared_ptr<Scheduler> deliverOn, Done done) const;

    // The same request without delivering elsewhere: `done` runs on the HTTP client's thread.
    void call(const std::string& method, const std::string& path, const std::optional<Json::Value>& body,
              double timeoutSeconds, Done done) const;

    bool operator==(const SessionAPI& other) const
    {
        return site == other.site && token == other.token && claim == other.claim;
    }
};

// Whether `site + path` forms a valid absolute http(s) address.
bool isValidRequestAddress(const std::string& address);

}  // namespace norvex
