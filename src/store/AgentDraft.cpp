/*
 * Holds an editable agent configuration read from site JSON and writes it back as JSON. The
 * constructor keeps only the known paces and the connected servers that have tools. pick keeps
 * that rule while tools are switched on and off. json trims the texts and leaves out an empty
 * model and an empty tool list.
 */
#include "store/AgentDraft.h"

#include <QString>

#include <algorithm>

namespace norvex {

namespace {

std::string trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

AgentDraft::AgentDraft(const Json::Value& agent)
    : name(Json::str(Json::at(agent, "name"))),
      instructions(Json::str(Json::at(agent, "instructions"))),
      web(Json::isTrue(Json::at(agent, "web"))),
      model(Json::str(Json::at(agent, "model")))
{
    const std::string givenPace = Json::str(Json::at(agent, "pace"));
    // Any other pace leaves `pace` at its initial value.
    if (givenPace == "often" || givenPace == "normal" || givenPace == "rarely") pace = givenPace;
    for (const Json::Value* entry : Json::objects(Json::at(agent, "connected"))) {
        ConnPick pick{Json::str(Json::at(entry, "server")), Json::strings(Json::at(entry, "tools"))};
        // Entries lacking a server name or any tool are dropped, so no empty pick is stored.
        if (!pick.server.empty() && !pick.tools.empty()) connected.push_back(std::move(pick));
    }
}

void AgentDraft::pick(const std::string& server, const std::string& tool, bool on)
{
    auto entry =
        std::find_if(connected.begin(), connected.end(), [&](const ConnPick& p) { return p.server == server; });
    if (entry == connected.end()) {
        // Switching off a tool of an unknown server changes nothing.
        if (on) connected.push_back({server, {tool}});
        return;
    }
    // Picking again moves the tool to the end, still once.
    std::erase(entry->tools, tool);
    if (on) entry->tools.push_back(tool);
    // A server whose last tool was switched off is removed, keeping the constructor's rule.
    if (entry->tools.empty()) connected.erase(entry);
}

Json::Value AgentDraft::json() const
{
    Json::Value agent = {
        {"name", trimmed(name)}, {"instructions", trimmed(instructions)}, {"pace", pace}, {"web", web}};
    if (!model.empty()) agent["model"] = model;
    if (!connected.empty()) {
        Json::Value picks = Json::Value::array();
        for (const ConnPick& pick : connected) picks.push_back({{"server", pick.server}, {"tools", pick.tools}});
        agent["connected"] = std::move(picks);
    }
    return agent;
}

}  // namespace norvex
