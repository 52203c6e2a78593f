/*
 * Collects the snapshot's "busy" object into a name-to-"since" map. Entries whose value is not an
 * object are skipped.
 */
#include "site/SessionModel.h"

namespace norvex {

std::map<std::string, std::string> SessionModel::busy() const
{
    std::map<std::string, std::string> markers;
    const Json::Value* all = Json::at(snapshot, "busy");
    if (!all || !all->is_object()) return markers;
    for (const auto& [name, value] : all->items()) {
        if (value.is_object()) markers.emplace(name, Json::str(Json::at(value, "since")));
    }
    return markers;
}

}  // namespace norvex
