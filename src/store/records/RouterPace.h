#pragma once

#include "util/Json.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace norvex {

// How often the account's agents check a running session, in seconds.
struct RouterPace {
    std::int64_t sec = 0;
    std::int64_t minSec = 0;
    std::int64_t maxSec = 0;

    // Nothing unless "router" is an object with numbers "sec", "minSec" and "maxSec".
    static std::optional<RouterPace> fromJson(const Json::Value* root);

    // The intervals to offer: the bounds, the usual steps and the current one, each within the
    // bounds, once, ascending.
    std::vector<std::int64_t> choices() const;

    bool operator==(const RouterPace&) const = default;
};

}  // namespace norvex
