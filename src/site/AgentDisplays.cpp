/*
 * Lists the snapshot's "displays" object as DisplayMeta values sorted for showing. Entries that
 * are not objects are skipped, and so are entries whose "rev" is missing or not positive. Titles
 * are aliased, and a missing "turn" reads as 0.
 */
#include "site/CaseText.h"
#include "site/SessionModel.h"

#include <algorithm>
#include <tuple>

namespace norvex {

std::vector<DisplayMeta> SessionModel::displays() const
{
    const Json::Value* all = Json::at(snapshot, "displays");
    if (!all || !all->is_object()) return {};
    const Aliaser& alias = aliaser();
    std::vector<DisplayMeta> result;
    for (const auto& [id, value] : all->items()) {
        const auto rev = Json::integer(Json::at(value, "rev"));
        if (!value.is_object() || !rev || *rev <= 0) continue;
        result.push_back({id, Json::str(Json::at(value, "agent")), alias(Json::str(Json::at(value, "title"))), *rev,
                          Json::str(Json::at(value, "at")), Json::integer(Json::at(value, "turn")).value_or(0)});
    }
    // Plain code-point order: UTF-8 byte order is code-point order.
    std::vector<std::pair<std::string, std::size_t>> keys;
    // Sorting index pairs, keyed by the lower-cased agent and then the id, avoids moving whole
    // DisplayMeta values during the sort. For example, "Analyst" comes before "skeptic" regardless
    // of case. Ids are the object's keys, so no two entries tie.
    for (std::size_t i = 0; i < result.size(); ++i) keys.emplace_back(lowerCased(result[i].agent), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return std::tie(a.first, result[a.second].id) < std::tie(b.first, result[b.second].id);
    });
    std::vector<DisplayMeta> sorted;
    sorted.reserve(result.size());
    for (const auto& key : keys) sorted.push_back(std::move(result[key.second]));
    return sorted;
}

}  // namespace norvex
