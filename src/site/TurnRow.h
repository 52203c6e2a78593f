#pragma once

#include "util/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace norvex {

// One transcript line: a final turn or a line still being heard.
struct TurnRow {
    std::int64_t id = 0;     // the turn number; -1, -2, … for partial lines as `turns()` numbers them
    std::string speaker;     // as the site sends it, aliases not applied
    std::int64_t start = 0;  // ms from the start of the session
    std::string text;        // without the typed-in-chat prefix
    bool typed = false;
    bool partial = false;

    // A final turn; nothing when the object has no integer "t".
    static std::optional<TurnRow> fromJson(const Json::Value& object);

    bool operator==(const TurnRow&) const = default;
};

struct ChatText {
    std::string text;
    bool typed = false;
    bool operator==(const ChatText&) const = default;
};

// Lines typed in the meeting chat arrive prefixed; the prefix and the blanks after it are dropped.
ChatText readChatText(std::string text);

}  // namespace norvex
