#include "store/records/AgentDraft.h"

#include "util/TextTrim.h"

#include <QString>

#include <algorithm>

namespace norvex {

namespace {

// The first pick of `server`, or the end; works on const and mutable lists alike.
template <typename Picks>
auto firstPickOf(Picks& connected, const std::string& server)
{
    return std::find_if(connected.begin(), connected.end(), [&](const ConnPick& p) { return p.server == server; });
}

}  // namespace

AgentDraft::AgentDraft(const Json::Value& agent)
    : name(Json::str(Json::at(agent, "name"))),
      instructions(Json::str(Json::at(agent, "instructions"))),
      web(Json::isTrue(Json::at(agent, "web"))),
      model(Json::str(Json::at(agent, "model")))
{
    const std::string givenPace = Json::str(Json::at(agent, "pace"));
    if (givenPace == "often" || givenPace == "normal" || givenPace == "rarely") pace = givenPace;
    for (const Json::Value* entry : Json::objects(Json::at(agent, "connected"))) {
        ConnPick pick{Json::str(Json::at(entry, "server")), Json::strings(Json::at(entry, "tools"))};
        if (!pick.server.empty() && !pick.tools.empty()) connected.push_back(std::move(pick));
    }
}

void AgentDraft::pick(const std::string& server, const std::string& tool, bool on)
{
    auto entry = firstPickOf(connected, server);
    if (entry == connected.end()) {
        if (on) connected.push_back({server, {tool}});
        return;
    }
    // Picking again moves the tool to the end, still once.
    std::erase(entry->tools, tool);
    if (on) entry->tools.push_back(tool);
    if (entry->tools.empty()) connected.erase(entry);
}

bool AgentDraft::picked(const std::string& server, const std::string& tool) const
{
    auto entry = firstPickOf(connected, server);
    return entry != connected.end() && std::find(entry->tools.begin(), entry->tools.end(), tool) != entry->tools.end();
}

Json::Value AgentDraft::json() const
{
    Json::Value agent = {
        {"name", trimWhitespace(name)}, {"instructions", trimWhitespace(instructions)}, {"pace", pace}, {"web", web}};
    if (!model.empty()) agent["model"] = model;
    // A pick set by hand without tools says nothing; the site gets only picks that hold a tool.
    Json::Value picks = Json::Value::array();
    for (const ConnPick& pick : connected)
        if (!pick.tools.empty()) picks.push_back({{"server", pick.server}, {"tools", pick.tools}});
    if (!picks.empty()) agent["connected"] = std::move(picks);
    return agent;
}

}  // namespace norvex
