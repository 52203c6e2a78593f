#pragma once

#include "util/Json.h"

#include <optional>
#include <string>

namespace norvex {

// The account's assistant settings, as the account reply holds them at its root.
struct TavikPrefs {
    bool listens = true;  // the assistant joins the sessions the account starts
    bool voice = false;   // it also says its answers out loud
    bool live = true;     // it answers with a live voice
    std::optional<std::string> avatar;
    std::optional<std::string> callTools;
    std::optional<std::string> stopBy;
    std::optional<std::string> leaveBy;
    std::optional<std::string> quietBy;
    std::string callPeople;  // the names allowed the tools, joined with ", "

    // Nothing without a Boolean "tavikVoice"; `root` is null when the reply was no JSON object.
    static std::optional<TavikPrefs> fromJson(const Json::Value* root);

    bool operator==(const TavikPrefs&) const = default;
};

}  // namespace norvex
