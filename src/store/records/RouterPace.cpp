/*
 * Reads the agents' check interval and its bounds from a reply and lists the intervals to offer.
 */
#include "store/records/RouterPace.h"

#include <algorithm>

namespace norvex {

std::optional<RouterPace> RouterPace::fromJson(const Json::Value* root)
{
    const Json::Value* router = Json::at(root, "router");
    if (!router || !router->is_object()) return std::nullopt;
    const auto sec = Json::integer(Json::at(router, "sec"));
    const auto minSec = Json::integer(Json::at(router, "minSec"));
    const auto maxSec = Json::integer(Json::at(router, "maxSec"));
    // All three numbers are needed; any one missing or not an integer gives nothing.
    if (!sec || !minSec || !maxSec) return std::nullopt;
    return RouterPace{*sec, *minSec, *maxSec};
}

std::vector<std::int64_t> RouterPace::choices() const
{
    std::vector<std::int64_t> offered;
    // With minSec 8, maxSec 40 and sec 12 the offer is 8, 10, 12, 15, 20, 30, 40; with minSec
    // above maxSec nothing is offered.
    for (std::int64_t candidate : {minSec, std::int64_t(5), std::int64_t(10), std::int64_t(15), std::int64_t(20),
                                   std::int64_t(30), std::int64_t(45), std::int64_t(60), maxSec, sec})
        if (minSec <= candidate && candidate <= maxSec) offered.push_back(candidate);
    std::sort(offered.begin(), offered.end());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    return offered;
}

}  // namespace norvex
