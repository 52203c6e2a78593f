/*
 * Builds a session's state from named server events: full snapshots, numbered patches against the
 * snapshot, single turns, partial lines and status. Each change takes the next value of `revision`
 * and stamps it into changedAt, into per-turn records and into per-element research records, so a
 * reader can ask what changed after a revision it already has. Patches need a preceding sync that
 * sets patchSeq and must arrive in strict succession; otherwise needsResync is raised. The
 * snapshot's turn list is merged into turnMap, and partial lines are kept apart and appended by
 * turns().
 */
#include "site/SessionModel.h"

#include "site/SnapshotPatch.h"

#include <algorithm>

namespace norvex {

namespace {

std::optional<Json::Value> parseObject(std::string_view data)
{
    auto parsed = Json::parse(data);
    // Data that does not parse to an object counts as no data.
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

void SessionModel::apply(std::string_view event, std::string_view data)
{
    // A sync is handled before the object check because unreadable data must still reset patchSeq.
    if (event == "sync") {
        applySync(data);
        return;
    }
    // An empty name is the default event type; unlisted names are ignored.
    const bool known = event.empty() || event == "message" || event == "patch" || event == "turn" ||
                       event == "partial" || event == "status";
    if (!known) return;
    auto object = parseObject(data);
    if (!object) return;
    if (event.empty() || event == "message")
        applySnapshot(std::move(*object));
    else if (event == "patch")
        applyPatch(std::move(*object));
    else if (event == "turn")
        applyTurn(*object);
    else if (event == "partial")
        applyPartial(*object);
    else {
        statusState = Json::str(Json::at(*object, "state"));
        statusNotice = Json::str(Json::at(*object, "notice"));
    }
}

void SessionModel::applySnapshot(Json::Value data)
{
    // A finished snapshot keeps the current snapshot and only clears partials.
    if (Json::isTrue(Json::at(data, "finished"))) {
        finished = true;
        if (!partials.empty()) {
            partials.clear();
            changedAt.partials = ++revision;
        }
        return;
    }
    snapshot = std::move(data);
    // patchSeq is left alone, so the next patch must still follow the last sync's number.
    needsResync = false;
    const std::uint64_t now = ++revision;
    changedAt.summary = changedAt.displays = changedAt.busy = changedAt.aliases = now;
    // Every research element is stamped, and the turn list is read again from the start unless
    // nothing had been absorbed yet.
    stampResearch(0);
    absorbTurns(0);
}

void SessionModel::applySync(std::string_view data)
{
    const auto object = parseObject(data);
    // A missing or unreadable number gives -1, so every patch asks for a resync until a numbered
    // sync arrives.
    patchSeq = object ? Json::integer(Json::at(*object, "patchSeq")).value_or(-1) : -1;
}

void SessionModel::applyPatch(Json::Value data)
{
    const auto number = Json::integer(Json::at(data, "patchSeq"));
    if (!number) return;
    if (patchSeq < 0) {
        needsResync = true;
        return;
    }
    // Checked before the successor so that a sequence at the top of the range never overflows.
    if (*number <= patchSeq) return;
    // With patchSeq 7, a patch numbered 7 or lower is ignored as a repeat, 8 is applied, and 9
    // raises needsResync without touching the snapshot.
    if (*number - 1 != patchSeq) {
        needsResync = true;
        return;
    }
    const PatchedKeys changed = applyPatchChanges(snapshot, data);
    for (const auto& [key, first] : changed) keyChanged(key, first);
    patchSeq = *number;
    const auto turns = changed.find("turns");
    // When turns are untouched, nothing new is read, but rows replaced by "turn" events still get
    // the list's version back.
    absorbTurns(turns == changed.end() ? turnsAbsorbed_ : turns->second);
}

void SessionModel::keyChanged(const std::string& key, std::size_t first)
{
    static const std::set<std::string> summaryKeys = {"final", "report", "actions", "decisions", "points"};
    // Research takes its revision in stampResearch.
    if (key == "research") return stampResearch(first);
    const std::uint64_t now = ++revision;
    if (key == "displays") changedAt.displays = now;
    if (key == "busy") changedAt.busy = now;
    // Any other unlisted key still consumes a revision without stamping a field.
    if (key == "aliases") changedAt.aliases = changedAt.cards = changedAt.summary = changedAt.displays = now;
    if (summaryKeys.contains(key)) changedAt.summary = now;
}

void SessionModel::stampResearch(std::size_t first)
{
    const Json::Value* list = Json::at(snapshot, "research");
    const std::size_t size = list && list->is_array() ? list->size() : 0;
    const std::uint64_t now = ++revision;
    // Revisions before `first` stay as they were, and those from `first` to the end get `now`. For
    // example, [3,5,5] with size 4 and first 2 becomes [3,5,n,n], and a shorter list is cut.
    researchChanges.resize(std::min(first, size));
    researchChanges.resize(size, now);
    changedAt.cards = now;
}

std::size_t SessionModel::researchChangedAfter(std::uint64_t after) const
{
    // Every change rewrites a list's tail, so the revisions never fall along the list.
    return static_cast<std::size_t>(std::upper_bound(researchChanges.begin(), researchChanges.end(), after) -
                                    researchChanges.begin());
}

void SessionModel::applyTurn(const Json::Value& data)
{
    auto row = TurnRow::fromJson(data);
    if (!row) return;
    // The next absorbTurns gives this row back the list's version.
    turnsFromEvents_.insert(row->id);
    storeTurn(std::move(*row));
}

void SessionModel::applyPartial(const Json::Value& data)
{
    std::string id = Json::str(Json::at(data, "id"));
    if (Json::isTrue(Json::at(data, "done"))) {
        // Only a partial that existed takes a revision.
        if (partials.erase(id)) changedAt.partials = ++revision;
        return;
    }
    ChatText chat = readChatText(Json::str(Json::at(data, "text")));
    TurnRow row{-1,
                Json::str(Json::at(data, "speaker")),
                Json::integer(Json::at(data, "start")).value_or(0),
                std::move(chat.text),
                chat.typed,
                true};
    const auto found = partials.find(id);
    // An identical update keeps the revision unchanged.
    if (found != partials.end() && found->second == row) return;
    partials.insert_or_assign(std::move(id), std::move(row));
    changedAt.partials = ++revision;
}

void SessionModel::absorbTurns(std::size_t first)
{
    const Json::Value* list = Json::at(snapshot, "turns");
    static const Json::Value::array_t none;
    const auto& elements = list && list->is_array() ? list->get_ref<const Json::Value::array_t&>() : none;
    // Anything but an extension of the list absorbed last time is read again whole.
    if (first != turnsAbsorbed_ || first > elements.size()) {
        first = 0;
        turnsNotObjects_ = 0;
    }
    // The count of non-objects carries across extensions, so one bad element keeps blocking later
    // reads until a full reread.
    for (std::size_t i = first; i < elements.size(); ++i) turnsNotObjects_ += elements[i].is_object() ? 0 : 1;
    turnsAbsorbed_ = elements.size();
    const std::set<std::int64_t> replaced = std::move(turnsFromEvents_);
    // A moved-from set is left in an unspecified state, so it is cleared before reuse.
    turnsFromEvents_.clear();
    // The list is read whole or not at all.
    if (turnsNotObjects_ > 0) return;

    for (std::size_t i = first; i < elements.size(); ++i) absorbTurnsOf(elements[i]);
    // Rows that "turn" events replaced get the list's version back: its last element of that number.
    for (std::int64_t id : replaced) {
        // Searching from the end picks the last element with that number.
        for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
            if (Json::integer(Json::at(*element, "t")) != id) continue;
            absorbTurnsOf(*element);
            break;
        }
    }
}

void SessionModel::absorbTurnsOf(const Json::Value& object)
{
    if (auto row = TurnRow::fromJson(object)) storeTurn(std::move(*row));
}

void SessionModel::storeTurn(TurnRow row)
{
    const auto found = turnMap.find(row.id);
    // An equal row takes no revision.
    if (found != turnMap.end() && found->second == row) return;
    const std::int64_t id = row.id;
    turnMap.insert_or_assign(id, std::move(row));
    const std::uint64_t now = ++revision;
    const auto [entry, added] = turnRevisions.try_emplace(id, now);
    if (!added) {
        // turnChanges holds one entry per turn, keyed by its newest revision, so the older entry
        // is removed first.
        turnChanges.erase(entry->second);
        entry->second = now;
    }
    turnChanges.emplace(now, id);
}

std::vector<TurnRow> SessionModel::partialRows() const
{
    std::vector<TurnRow> rows;
    for (const auto& entry : partials) {
        // Partials with empty text are left out.
        if (!entry.second.text.empty()) rows.push_back(entry.second);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TurnRow& a, const TurnRow& b) { return a.start < b.start; });
    std::int64_t number = -1;
    // Rows are numbered -1, -2 and so on in start order: starts 40 and 10 give the row at 10 -1
    // and the row at 40 -2.
    for (TurnRow& row : rows) row.id = number--;
    return rows;
}

std::vector<TurnRow> SessionModel::turns() const
{
    std::vector<TurnRow> partialLines = partialRows();
    std::vector<TurnRow> rows;
    rows.reserve(turnMap.size() + partialLines.size());
    for (const auto& entry : turnMap) rows.push_back(entry.second);
    // Partial lines always come after every stored turn.
    for (TurnRow& row : partialLines) rows.push_back(std::move(row));
    return rows;
}

}  // namespace norvex
