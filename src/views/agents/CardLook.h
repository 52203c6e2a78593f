#pragma once

#include "site/AgentCard.h"
#include "site/DisplayMeta.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// What an agent card shows, worked out without widgets.
struct CardLook {
    enum class Verdict { none, supported, contradicted, other };
    struct Link {
        std::string title;
        std::string url;
        bool operator==(const Link&) const = default;
    };

    std::string icon;
    bool accentBorder = false;
    bool agentAsChip = false;  // the assistant's own agent
    std::string agent;
    std::string kind;  // chip while not empty
    std::string verdict;
    Verdict verdictColor = Verdict::none;
    std::optional<std::string> windowId;  // the window button opens it
    bool unreadDot = false;
    std::string time;
    std::string headline;
    std::string body;
    std::string quote;  // the whole line, marks included
    std::string tools;
    std::vector<Link> links;  // at most three, http and https only
    bool operator==(const CardLook&) const = default;
};

CardLook cardLook(const AgentCard& card, const std::optional<DisplayMeta>& window, bool unread);

}  // namespace norvex
