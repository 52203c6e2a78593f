#pragma once

#include "util/Json.h"

#include <string>
#include <vector>

namespace norvex {

// One agent of the running session, as the agent page lists it.
struct SessionAgent {
    std::string id;  // the assistant's own agent is "tavik"
    std::string name;

    // Never skips an agent: missing texts read as "".
    static SessionAgent fromJson(const Json::Value& agent);
    static std::vector<SessionAgent> listOf(const std::vector<Json::Value>& agents);

    bool operator==(const SessionAgent&) const = default;
};

}  // namespace norvex
