#pragma once

#include <string>
#include <vector>

namespace norvex {

// One voice agent that the site offers.
struct VoiceAgentChoice {
    std::string id;  // never empty
    std::string name;
    bool operator==(const VoiceAgentChoice&) const = default;
};

// The account's answer on voice agents: whether it may use them, and which.
struct VoiceAgentList {
    bool enabled = false;
    std::vector<VoiceAgentChoice> agents;
    bool operator==(const VoiceAgentList&) const = default;
};

// `current` when `agents` still lists it, else the first agent's id, else "".
std::string keptAgentChoice(const std::string& current, const std::vector<VoiceAgentChoice>& agents);

}  // namespace norvex
