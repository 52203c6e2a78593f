/*
 * Reads the site's agent setup: whether it is on, the starter and library agents, the limits and
 * the models grouped by provider.
 */
#include "store/records/SetupInfo.h"

namespace norvex {

namespace {

std::vector<AgentDraft> agentsOf(const Json::Value* list)
{
    std::vector<AgentDraft> agents;
    // Each agent goes through AgentDraft's tolerant reading, so unknown paces become "normal".
    for (const Json::Value* agent : Json::objects(list)) agents.emplace_back(*agent);
    return agents;
}

void readLimit(const Json::Value* object, std::string_view key, std::int64_t& limit)
{
    // The limit changes only when Json::integer yields a value; otherwise the default stays.
    if (const auto given = Json::integer(Json::at(object, key))) limit = *given;
}

}  // namespace

SetupInfo SetupInfo::fromJson(const Json::Value& setup)
{
    SetupInfo info;
    if (const auto on = Json::boolean(Json::at(setup, "on"))) info.on = *on;
    info.starters = agentsOf(Json::at(setup, "starters"));
    info.library = agentsOf(Json::at(setup, "library"));
    // "perSession" is read from the top level, the other limits from "bounds".
    readLimit(&setup, "perSession", info.perSession);
    const Json::Value* bounds = Json::at(setup, "bounds");
    readLimit(bounds, "name", info.nameMax);
    readLimit(bounds, "instructions", info.instructionsMax);
    readLimit(bounds, "mcpServers", info.mcpServers);
    readLimit(bounds, "mcpTools", info.mcpTools);
    for (const Json::Value* group : Json::objects(Json::at(setup, "models"))) {
        ModelGroup models{Json::str(Json::at(group, "provider")), {}};
        // A provider's group is kept even when it lists no models.
        for (const Json::Value* model : Json::objects(Json::at(group, "models")))
            models.models.push_back({Json::str(Json::at(model, "spec")), Json::str(Json::at(model, "name")),
                                     Json::str(Json::at(model, "note"))});
        info.models.push_back(std::move(models));
    }
    return info;
}

}  // namespace norvex
