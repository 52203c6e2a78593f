/*
 * Checks an agent draft against the setup limits in a fixed order: name, instructions, agents per
 * session, servers, then tools.
 */
#include "store/records/DraftProblem.h"

#include "util/Graphemes.h"
#include "util/TextTrim.h"

#include <QString>

#include <algorithm>

namespace norvex {

std::optional<std::string> draftProblem(const AgentDraft& draft, const SetupInfo& setup,
                                        const std::vector<SessionAgent>& sessionAgents)
{
    // Trimmed first, so a name of only spaces counts as missing.
    if (trimWhitespace(draft.name).empty()) return "Give it a name.";
    // The sentence names 10 whatever the limit: the limit is fixed at 10.
    if (graphemeCount(trimWhitespace(draft.instructions)) < setup.instructionsMin)
        return "Say what it should do (at least 10 characters).";
    // The assistant's own agent is not counted; with perSession 3, "tavik" plus three others gives
    // 3 and the draft is refused.
    const auto added = std::count_if(sessionAgents.begin(), sessionAgents.end(),
                                     [](const SessionAgent& agent) { return agent.id != "tavik"; });
    if (added >= setup.perSession)
        return "A session can have " + std::to_string(setup.perSession) + " agents. Remove one first.";
    // Each pick is one server, so the count of picks is the count of servers.
    if (std::int64_t(draft.connected.size()) > setup.mcpServers)
        return "An agent can use tools from at most " + std::to_string(setup.mcpServers) + " servers.";
    std::int64_t toolCount = 0;
    // Tools are summed over every pick; picks of 12 and 9 tools make 21, over a limit of 20.
    for (const ConnPick& pick : draft.connected) toolCount += std::int64_t(pick.tools.size());
    if (toolCount > setup.mcpTools) return "An agent can have at most " + std::to_string(setup.mcpTools) + " tools.";
    return std::nullopt;
}

}  // namespace norvex
