#pragma once

#include "util/Json.h"

#include <string>
#include <vector>

namespace norvex {

// One tool of a connected tool server.
struct ConnTool {
    std::string name;
    std::string detail;
    bool readOnly = false;
    bool operator==(const ConnTool&) const = default;
};

// A tool server that the account has connected.
struct ConnServer {
    std::string id;
    std::string name;
    std::string status;
    std::vector<ConnTool> tools;
    bool operator==(const ConnServer&) const = default;
};

// The usable servers of the site's list, in its order: pending servers, servers without an id and
// servers without tools are left out. Never fails; `reply` may be null.
std::vector<ConnServer> connectedServers(const Json::Value* reply);

}  // namespace norvex
