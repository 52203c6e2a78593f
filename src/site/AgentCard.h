#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norvex {

struct CardSource {
    std::string title;
    std::string url;  // never empty
    bool operator==(const CardSource&) const = default;
};

// One card written by an agent added to the session or by the session's research work.
struct AgentCard {
    std::string id;
    std::string agent;     // the author shown
    std::string kind;      // empty for agent cards
    std::string headline;  // aliases applied
    std::string body;      // aliases applied
    std::string quote;
    std::string speaker;
    std::vector<std::string> tools;
    std::vector<CardSource> sources;
    std::string verdict;
    std::int64_t start = 0;
    bool added = false;  // written by an agent added to the session
    bool operator==(const AgentCard&) const = default;
};

}  // namespace norvex
