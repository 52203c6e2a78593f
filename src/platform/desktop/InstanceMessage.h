#pragma once

#include <optional>
#include <string>

namespace norvex {

// What a second launch hands to the running instance: a link to handle, or a plain reopen.
struct InstanceMessage {
    enum class Kind { reopen, link };
    Kind kind = Kind::reopen;
    std::string link;
    bool operator==(const InstanceMessage&) const = default;

    // The longest line the channel carries, without its line break.
    static constexpr size_t kMaxLineBytes = 8 * 1024;

    // One line without a line break: "reopen", or "link " + the link.
    std::string line() const;
    // Nothing for anything else, also for a link holding a line break.
    static std::optional<InstanceMessage> read(const std::string& line);
};

}  // namespace norvex
