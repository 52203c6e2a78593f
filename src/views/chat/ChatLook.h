#pragma once

#include "assistant/ChatEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// What one message of the assistant chat shows.
struct BubbleLook {
    bool user = false;                   // on the right, on the accent
    std::optional<std::string> asker;    // who asked it in the call
    std::vector<std::string> sources;    // "[0:05] Ann: text"
    std::vector<ChatEntry::Link> links;  // http and https only, titled
    bool operator==(const BubbleLook&) const = default;
};

BubbleLook bubbleLook(const ChatEntry& entry);

}  // namespace norvex
