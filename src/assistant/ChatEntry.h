#pragma once

#include "util/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// One message of the assistant chat as the site keeps it.
struct ChatEntry {
    struct Source {
        std::int64_t start = 0;  // ms into the session
        std::string speaker;
        std::string text;
        bool operator==(const Source&) const = default;
    };
    struct Link {
        std::string title;
        std::string url;  // never empty
        bool operator==(const Link&) const = default;
    };

    std::int64_t id = 0;  // position in the reply's list, skipped elements counted
    std::string role;     // "user" for the person
    std::string text;
    std::string via;
    std::string speaker;
    std::vector<Source> sources;
    std::vector<Link> links;

    bool operator==(const ChatEntry&) const = default;

    // Nothing when the message has no role or no text.
    static std::optional<ChatEntry> from(const Json::Value& message, std::int64_t id);
    // The thread of a reply; nothing when the bytes are not a JSON object.
    static std::optional<std::vector<ChatEntry>> thread(const std::string& replyBytes);
};

}  // namespace norvex
