/*
 * Turns a snapshot of store fields into the pill looks, in the order Transcript, Agents, Summary,
 * then Tavik only when there is a session. The result is a plain value, so the tab bar can compare
 * it and skip restyling.
 */
#include "views/column/TabBarLook.h"

namespace norvex {

TabBarInputs TabBarInputs::of(const SessionStore& store)
{
    return {store.tab(), std::int64_t(store.cards().size()), store.seenCards(), !store.busy().empty(),
            store.hasSession()};
}

std::vector<TabPillLook> tabBarLook(const TabBarInputs& in)
{
    using Tab = SessionStore::Tab;
    std::vector<TabPillLook> pills;
    pills.reserve(4);
    auto add = [&](const char* label, Tab tab) -> TabPillLook& {
        pills.push_back({label, tab, in.tab == tab, std::nullopt, false});
        return pills.back();
    };
    add("Transcript", Tab::transcript);
    TabPillLook& agents = add("Agents", Tab::agents);
    // Example: 5 cards with 3 seen on the Transcript tab gives a badge of 2. On the Agents tab
    // there is no badge.
    if (in.seenCards < in.cardCount && in.tab != Tab::agents) agents.badge = in.cardCount - in.seenCards;
    agents.working = in.busy;
    add("Summary", Tab::summary);
    if (in.hasSession) add("Tavik", Tab::tavik);
    return pills;
}

}  // namespace norvex
