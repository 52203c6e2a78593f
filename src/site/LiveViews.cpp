/*
 * Keeps copies of the session model's views current by comparing the model's change counters with
 * the count last seen. Final turns are merged by id, the partial tail is swapped whole, research
 * cards are spliced from the first changed element, and the other views are replaced when their
 * counter moved. Each helper reports whether its copy changed. `update` records the new count only
 * after all of them have run, because each helper reads `seen_` as the previous count.
 */
#include "site/LiveViews.h"

#include <algorithm>
#include <iterator>

namespace norvex {

namespace {

// Assigns only when the value differs, so the caller can tell whether anything changed.
template <typename T>
bool replace(T& copy, T fresh)
{
    if (copy == fresh) return false;
    copy = std::move(fresh);
    return true;
}

}  // namespace

LiveViews::Changed LiveViews::update(const SessionModel& model)
{
    // A model that counts from the start again is read from scratch.
    if (model.revision < seen_) *this = LiveViews();
    Changed changed;
    // An unchanged count means nothing moved, so no view is read at all.
    if (model.revision == seen_) return changed;
    const bool finalTurns = updateTurns(model);
    const bool partialLines = updatePartials(model);
    changed.turns = finalTurns || partialLines;
    if (model.changedAt.cards > seen_) changed.cards = updateCards(model);
    if (model.changedAt.summary > seen_) changed.summary = replace(summary_, model.summary());
    if (model.changedAt.displays > seen_) changed.displays = replace(displays_, model.displays());
    if (model.changedAt.busy > seen_) changed.busy = replace(busy_, model.busy());
    if (model.changedAt.aliases > seen_) changed.aliases = replace(aliases_, model.aliases());
    seen_ = model.revision;
    return changed;
}

bool LiveViews::updateTurns(const SessionModel& model)
{
    bool changed = false;
    // Starts past every turn change already seen and walks the later ones in order.
    for (auto change = model.turnChanges.upper_bound(seen_); change != model.turnChanges.end(); ++change) {
        const TurnRow& row = model.turnMap.at(change->second);
        const auto finalsEnd = turns_.begin() + static_cast<std::ptrdiff_t>(finalCount_);
        // Binary search covers only the final turns, which stay sorted by id; the partial lines
        // after them are never searched.
        const auto place = std::lower_bound(turns_.begin(), finalsEnd, row.id,
                                            [](const TurnRow& shown, std::int64_t id) { return shown.id < id; });
        if (place != finalsEnd && place->id == row.id) {
            if (*place == row) continue;
            *place = row;
        } else {
            // A new id goes in its sorted place, ahead of the partial lines, and the count of
            // final turns grows.
            turns_.insert(place, row);
            ++finalCount_;
        }
        changed = true;
    }
    return changed;
}

bool LiveViews::updatePartials(const SessionModel& model)
{
    if (model.changedAt.partials <= seen_) return false;
    std::vector<TurnRow> rows = model.partialRows();
    const auto tail = turns_.begin() + static_cast<std::ptrdiff_t>(finalCount_);
    // An equal tail leaves the copy alone and reports no change.
    if (std::equal(tail, turns_.end(), rows.begin(), rows.end())) return false;
    turns_.erase(tail, turns_.end());
    std::move(rows.begin(), rows.end(), std::back_inserter(turns_));
    return true;
}

bool LiveViews::updateCards(const SessionModel& model)
{
    const std::size_t listed = model.researchChanges.size();
    const std::size_t before = researchListed_;
    researchListed_ = listed;
    // Only the research elements changed since the last look are read, when the copy mirrors the
    // list it was read from and the speaker names stayed.
    if (model.changedAt.aliases <= seen_ && cards_.size() == before) {
        // The first changed element is clamped to the old length, so elements appended since then
        // are read as well.
        const std::size_t first = std::min(model.researchChangedAfter(seen_), before);
        std::vector<AgentCard> fresh = model.researchCards(first);
        // The splice is used only when the model returned exactly the elements from `first` on;
        // otherwise the whole list is read.
        if (fresh.size() == listed - first) return spliceCards(first, std::move(fresh));
    }
    return replace(cards_, model.cards());
}

bool LiveViews::spliceCards(std::size_t first, std::vector<AgentCard> fresh)
{
    // Newest first: research element i is card size - 1 - i, so the changed elements lead.
    const std::size_t dropped = cards_.size() - first;
    // Old elements from `first` on are read from the back of `cards_`: with 5 cards and first 3,
    // the reverse iterator starts at card 1, then card 0, which are elements 3 and 4.
    const bool same = fresh.size() == dropped &&
                      std::equal(fresh.begin(), fresh.end(), cards_.rbegin() + static_cast<std::ptrdiff_t>(first));
    if (same) return false;
    cards_.erase(cards_.begin(), cards_.begin() + static_cast<std::ptrdiff_t>(dropped));
    // The fresh elements go in reversed, which restores newest first.
    cards_.insert(cards_.begin(), std::make_move_iterator(fresh.rbegin()), std::make_move_iterator(fresh.rend()));
    return true;
}

}  // namespace norvex
