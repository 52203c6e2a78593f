#pragma once

#include "store/records/AgentDraft.h"
#include "util/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norvex {

// One model the site offers for an agent.
struct ModelChoice {
    std::string spec;  // what goes into AgentDraft::model
    std::string name;
    std::string note;
    bool operator==(const ModelChoice&) const = default;
};

// The models of one provider.
struct ModelGroup {
    std::string provider;
    std::vector<ModelChoice> models;
    bool operator==(const ModelGroup&) const = default;
};

// The site's limits and choices for agents added to a session. A default-made one holds the limits
// that apply before the site has said.
struct SetupInfo {
    bool on = true;
    std::vector<AgentDraft> starters;
    std::vector<AgentDraft> library;
    std::int64_t perSession = 3;  // the assistant's own agent not counted
    std::int64_t nameMax = 40;
    std::int64_t instructionsMax = 1500;
    std::int64_t instructionsMin = 10;  // fixed: the site does not set it
    std::int64_t mcpServers = 2;
    std::int64_t mcpTools = 20;
    std::vector<ModelGroup> models;

    // Never fails: what is missing or mistyped keeps its default.
    static SetupInfo fromJson(const Json::Value& setup);

    bool operator==(const SetupInfo&) const = default;
};

}  // namespace norvex
