#pragma once

#include "util/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// What the site sends out when a meeting's notes are ready.
struct AfterMeeting {
    // The channel that gets the notes.
    struct Slack {
        std::string serverId;
        std::string channel;
        std::string channelName;  // as the person typed it
        bool operator==(const Slack&) const = default;
    };
    // A workspace connected to the account.
    struct Server {
        std::string id;
        std::string name;  // the id when the site gives no name
        bool operator==(const Server&) const = default;
    };

    bool emailGuests = false;
    std::optional<Slack> slack;
    std::vector<Server> servers;
    std::optional<std::string> lastError;  // the last failed delivery's text

    // Nothing unless "afterMeeting" is an object; the rest is read tolerantly. Unlike other lists,
    // no server is skipped, not even one without an id.
    static std::optional<AfterMeeting> fromJson(const Json::Value* root);

    bool operator==(const AfterMeeting&) const = default;
};

}  // namespace norvex
