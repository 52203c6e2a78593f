#pragma once

#include <QUrl>

#include <chrono>
#include <optional>
#include <string>

namespace norvex {

// The session being recorded, as the app attaches it to a store.
struct SessionInfo {
    QUrl page;                                      // the session's page: the origin, "/r/" and the token
    std::string site;                               // that origin
    std::string token;                              // empty in the idle store
    std::optional<std::string> claim;               // while no account owns the session
    bool owned = false;                             // the signed-in account owns the session
    std::chrono::system_clock::time_point started;  // when the recorded audio begins

    bool operator==(const SessionInfo&) const = default;
};

}  // namespace norvex
