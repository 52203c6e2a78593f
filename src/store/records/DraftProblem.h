#pragma once

#include "store/records/AgentDraft.h"
#include "store/records/SessionAgent.h"
#include "store/records/SetupInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// Why `draft` cannot be added to a session that has `sessionAgents` yet, as one sentence; nothing
// when it can. Only the first problem is given. Characters are counted as a person sees them.
std::optional<std::string> draftProblem(const AgentDraft& draft, const SetupInfo& setup,
                                        const std::vector<SessionAgent>& sessionAgents);

}  // namespace norvex
