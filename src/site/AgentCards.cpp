#include "site/CaseText.h"
#include "site/SessionModel.h"

namespace norvex {

namespace {

AgentCard readCard(const Json::Value& object, const Aliaser& alias)
{
    auto text = [&](const char* key) { return Json::str(Json::at(object, key)); };
    const std::string kind = text("kind");
    const bool isAgent = kind == "agent";
    AgentCard card;
    card.id = text("id");
    if (isAgent) {
        card.agent = text("agent");
        if (card.agent.empty()) card.agent = "Agent";
    } else {
        card.agent = "Research";
        card.kind = upperFirst(kind);
    }
    card.headline = alias(text("headline"));
    card.body = alias(text("body"));
    card.quote = text("quote");
    card.speaker = text("speaker");
    card.tools = Json::strings(Json::at(object, "tools"));
    for (const Json::Value* source : Json::objects(Json::at(object, "sources"))) {
        CardSource link{Json::str(Json::at(source, "title")), Json::str(Json::at(source, "url"))};
        if (!link.url.empty()) card.sources.push_back(std::move(link));
    }
    card.verdict = text("verdict");
    card.start = Json::integer(Json::at(object, "start")).value_or(0);
    card.added = isAgent;
    return card;
}

}  // namespace

std::vector<AgentCard> SessionModel::cards() const
{
    const auto objects = Json::objects(Json::at(snapshot, "research"));
    const Aliaser alias(aliases());
    std::vector<AgentCard> result;
    result.reserve(objects.size());
    for (auto object = objects.rbegin(); object != objects.rend(); ++object)
        result.push_back(readCard(**object, alias));
    return result;
}

}  // namespace norvex
