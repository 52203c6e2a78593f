/*
 * Picks which voice agent stays selected after the site's list of agents changes.
 */
#include "assistant/VoiceAgentChoice.h"

#include <algorithm>

namespace norvex {

std::string keptAgentChoice(const std::string& current, const std::vector<VoiceAgentChoice>& agents)
{
    const bool listed =
        std::any_of(agents.begin(), agents.end(), [&](const VoiceAgentChoice& agent) { return agent.id == current; });
    if (listed) return current;
    // Example: current "b" with agents a and c gives "a".
    return agents.empty() ? std::string() : agents.front().id;
}

}  // namespace norvex
