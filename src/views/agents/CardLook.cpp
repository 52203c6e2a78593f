/*
 * Derives everything an agent card shows from the card, its display window and the unread flag.
 * The results are plain, comparable values, so a card widget can tell whether new inputs would
 * change its look.
 */
#include "views/agents/CardLook.h"

#include "platform/desktop/WebAddress.h"
#include "site/ElapsedClock.h"

namespace norvex {

CardLook cardLook(const AgentCard& card, const std::optional<DisplayMeta>& window, bool unread)
{
    CardLook look;
    look.icon = card.added ? "person.crop.circle" : "magnifyingglass";
    look.accentBorder = card.added;
    look.agentAsChip = card.added && card.agent == "Tavik";
    look.agent = card.agent;
    look.kind = card.kind;
    // An empty or "not-checkable" verdict gets no verdict chip. Any verdict other than supported
    // or contradicted gets the other colour.
    if (!card.verdict.empty() && card.verdict != "not-checkable") {
        look.verdict = card.verdict;
        look.verdictColor = card.verdict == "supported"      ? CardLook::Verdict::supported
                            : card.verdict == "contradicted" ? CardLook::Verdict::contradicted
                                                             : CardLook::Verdict::other;
    }
    if (window) {
        look.windowId = window->id;
        look.unreadDot = unread;
    }
    look.time = clock(card.start);
    look.headline = card.headline;
    look.body = card.body;
    if (!card.quote.empty()) {
        // The speaker prefix appears only when a speaker is known. For example, speaker X and
        // quote hi give X: “hi”.
        look.quote = (card.speaker.empty() ? "" : card.speaker + ": ") + "\u201C" + card.quote + "\u201D";
    }
    // For example, tools a and b give "Used a, b"; no tools leaves the text empty.
    for (size_t i = 0; i < card.tools.size(); ++i) look.tools += (i ? ", " : "Used ") + card.tools[i];
    // Only the first three count, even when some of them are left out.
    for (size_t i = 0; i < card.sources.size() && i < 3; ++i) {
        const CardSource& source = card.sources[i];
        if (!isWebAddress(source.url)) continue;
        look.links.push_back({source.title.empty() ? source.url : source.title, source.url});
    }
    return look;
}

}  // namespace norvex
