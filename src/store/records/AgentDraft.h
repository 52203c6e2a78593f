#pragma once

#include "util/Json.h"

#include <string>
#include <vector>

namespace norvex {

// The tools picked from one server for an agent.
struct ConnPick {
    std::string server;
    std::vector<std::string> tools;
    bool operator==(const ConnPick&) const = default;
};

// An agent being set up, as the agent form edits it and the site stores it.
struct AgentDraft {
    std::string name;
    std::string instructions;
    std::string pace = "normal";
    bool web = false;
    std::string model;
    std::vector<ConnPick> connected;

    AgentDraft() = default;
    // Reads a saved agent object tolerantly; unknown paces become "normal".
    explicit AgentDraft(const Json::Value& agent);

    // Turns one tool of a server on or off; a pick left without tools goes away.
    void pick(const std::string& server, const std::string& tool, bool on);
    // Whether the server's pick holds the tool.
    bool picked(const std::string& server, const std::string& tool) const;

    // The agent object as the site takes it.
    Json::Value json() const;

    bool operator==(const AgentDraft&) const = default;
};

}  // namespace norvex
