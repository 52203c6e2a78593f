/*
 * Picks what the agent page shows, and builds its title and the add button's texts from the
 * session, the setup data and the draft's state.
 */
#include "settings/look/AgentPageLook.h"

#include <algorithm>

namespace norvex {

AgentPageContent agentPageContent(const SessionInfo& info, bool setupLoading, const std::optional<SetupInfo>& setup)
{
    // A session that is neither claimed nor owned gets the gate before anything else, whatever the
    // setup or loading state.
    if (!info.claim && !info.owned) return AgentPageContent::gate;
    // A setup that is already held is used during a reload, so the form stays up instead of the
    // spinner.
    if (setupLoading && !setup) return AgentPageContent::spinner;
    if (setup && !setup->on) return AgentPageContent::switchedOff;
    return AgentPageContent::form;
}

std::string inSessionTitle(const std::vector<SessionAgent>& agents, const std::optional<SetupInfo>& setup)
{
    const auto isAssistant = [](const SessionAgent& agent) { return agent.id == kAssistantAgentId; };
    // For example, agents "tavik", a and b give "In this session (2 of 5, plus Tavik)" when
    // perSession is 5.
    const auto added =
        std::count_if(agents.begin(), agents.end(), [&](const SessionAgent& a) { return !isAssistant(a); });
    const bool withAssistant = std::any_of(agents.begin(), agents.end(), isAssistant);
    // Without setup data, the limit is the default that SetupInfo declares.
    const std::int64_t limit = setup ? setup->perSession : SetupInfo{}.perSession;
    return "In this session (" + std::to_string(added) + " of " + std::to_string(limit) +
           (withAssistant ? ", plus Tavik" : "") + ")";
}

AddButtonLook addButtonLook(bool adding, const std::optional<std::string>& draftProblem)
{
    // A draft problem disables the button and becomes its tooltip; otherwise the tooltip says when
    // the agent starts.
    return {adding ? "Adding…" : "Add to this session", !adding && !draftProblem,
            draftProblem.value_or("Starts working on the conversation from now on")};
}

}  // namespace norvex
