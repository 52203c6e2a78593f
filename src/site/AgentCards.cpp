/*
 * Turns the snapshot's "research" array into AgentCard values. Entries of kind "agent" become
 * added cards under their agent's name. Every other kind is shown as research work, with the kind
 * capitalised. Headlines and bodies pass through the session's aliaser. cards() returns all of
 * them with the last array entry first.
 */
#include "site/CaseText.h"
#include "site/SessionModel.h"

#include <algorithm>

namespace norvex {

namespace {

AgentCard readCard(const Json::Value& object, const Aliaser& alias)
{
    auto text = [&](const char* key) { return Json::str(Json::at(object, key)); };
    const std::string kind = text("kind");
    // For example, kind "background" gives author "Research" and kind "Background", while kind
    // "agent" with no name gives author "Agent" and an empty kind.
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
        // A source without a url is dropped, which keeps CardSource's url non-empty.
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
    std::vector<AgentCard> result = researchCards(0);
    // Reversing puts the last array entry first.
    std::reverse(result.begin(), result.end());
    return result;
}

std::vector<AgentCard> SessionModel::researchCards(std::size_t first) const
{
    const auto objects = Json::objects(Json::at(snapshot, "research"));
    std::vector<AgentCard> result;
    // `first` skips that many entries. With five entries and first = 3, two cards are read; with
    // first = 5 or more, none are.
    if (first >= objects.size()) return result;
    const Aliaser& alias = aliaser();
    result.reserve(objects.size() - first);
    for (auto object = objects.begin() + static_cast<std::ptrdiff_t>(first); object != objects.end(); ++object)
        result.push_back(readCard(**object, alias));
    return result;
}

}  // namespace norvex
