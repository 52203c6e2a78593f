/*
 * Turns the session's agent objects into id and name records, one for each object, in the same
 * order.
 */
#include "store/records/SessionAgent.h"

namespace norvex {

SessionAgent SessionAgent::fromJson(const Json::Value& agent)
{
    return {Json::str(Json::at(agent, "id")), Json::str(Json::at(agent, "name"))};
}

std::vector<SessionAgent> SessionAgent::listOf(const std::vector<Json::Value>& agents)
{
    std::vector<SessionAgent> list;
    list.reserve(agents.size());
    for (const Json::Value& agent : agents) list.push_back(fromJson(agent));
    return list;
}

}  // namespace norvex
