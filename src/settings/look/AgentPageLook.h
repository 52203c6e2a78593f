#pragma once

#include "store/SessionInfo.h"
#include "store/records/SessionAgent.h"
#include "store/records/SetupInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The assistant's own agent: listed, but not counted against the session's limit.
inline constexpr const char* kAssistantAgentId = "tavik";

// What the agent page shows under its header, the first that applies.
enum class AgentPageContent {
    gate,         // a session only its web page may change
    spinner,      // the setup data is loading and none is held yet
    switchedOff,  // the site has added agents switched off
    form,
};

AgentPageContent agentPageContent(const SessionInfo& info, bool setupLoading, const std::optional<SetupInfo>& setup);

// "In this session (n of limit)", with ", plus Tavik" when the assistant is among the agents.
std::string inSessionTitle(const std::vector<SessionAgent>& agents, const std::optional<SetupInfo>& setup);

// The add button at the bottom of the form.
struct AddButtonLook {
    std::string label;
    bool enabled = false;
    std::string tooltip;
    bool operator==(const AddButtonLook&) const = default;
};

AddButtonLook addButtonLook(bool adding, const std::optional<std::string>& draftProblem);

}  // namespace norvex
