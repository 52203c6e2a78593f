#pragma once

#include "site/AgentCard.h"
#include "site/DisplayMeta.h"
#include "site/SpeakerAliases.h"
#include "site/SummaryModel.h"
#include "site/TurnRow.h"
#include "util/Json.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace norvex {

// What the session's event stream has said so far: the site's snapshot, kept current by numbered
// patches, plus final turns, lines still being heard and status. A value owned by the session store
// and used on the main thread; every view is computed afresh from the stored state, and the model
// counts the changes of each view's input so that a reader can re-read only what changed.
struct SessionModel {
    // The revision of the latest change of each view's input (final turns are counted one by one).
    struct Revisions {
        std::uint64_t partials = 0;
        std::uint64_t cards = 0;
        std::uint64_t summary = 0;
        std::uint64_t displays = 0;
        std::uint64_t busy = 0;
        std::uint64_t aliases = 0;
        bool operator==(const Revisions&) const = default;
    };

    Json::Value snapshot = Json::Value::object();
    std::int64_t patchSeq = -1;               // -1: no usable sync
    std::map<std::int64_t, TurnRow> turnMap;  // never shrinks
    std::map<std::string, TurnRow> partials;
    bool finished = false;     // never cleared once set
    bool needsResync = false;  // cleared only by a full snapshot
    std::string statusState;
    std::string statusNotice;

    std::uint64_t revision = 0;  // rises with every change of a view's input
    Revisions changedAt;
    std::map<std::uint64_t, std::int64_t> turnChanges;    // revision of a final turn's last change → its number
    std::map<std::int64_t, std::uint64_t> turnRevisions;  // and back
    std::vector<std::uint64_t> researchChanges;           // per element of the snapshot's "research": its last change

    // Applies one event of the stream; unreadable events change nothing (a bad "sync" forgets the
    // sequence). Never fails and logs nothing.
    void apply(std::string_view event, std::string_view data);

    // Final turns by number, then the non-empty partial lines by start, numbered -1, -2, ….
    std::vector<TurnRow> turns() const;
    std::vector<TurnRow> partialRows() const;
    // Newest first.
    std::vector<AgentCard> cards() const;
    // The cards of the snapshot's research elements from `first` on, oldest first.
    std::vector<AgentCard> researchCards(std::size_t first) const;
    // The first research element changed after `revision`; the element count when none was.
    std::size_t researchChangedAfter(std::uint64_t revision) const;
    // By agent (case-insensitive), then by id.
    std::vector<DisplayMeta> displays() const;
    // Work in progress → when it started.
    std::map<std::string, std::string> busy() const;
    SummaryModel summary() const;
    AliasMap aliases() const;
    // The replacer of the current speaker names, made again only when they change: compiling its
    // patterns costs more than reading a card.
    const Aliaser& aliaser() const;

    // Section id → the title shown.
    static const std::map<std::string, std::string>& titles();
    // A short canned meeting in event-stream form, for the demo mode and the built-in check.
    static const std::string& sampleStream();
    // Runs the fixed cases of the live model; prints one line per failed case to stdout.
    static bool selfCheck();

    bool operator==(const SessionModel&) const = default;

private:
    void applySnapshot(Json::Value data);
    void applySync(std::string_view data);
    void applyPatch(Json::Value data);
    void applyTurn(const Json::Value& data);
    void applyPartial(const Json::Value& data);
    void keyChanged(const std::string& key, std::size_t first);
    void absorbTurns(std::size_t first);
    void absorbTurnsOf(const Json::Value& object);
    void storeTurn(TurnRow row);
    void stampResearch(std::size_t first);

    // Absorbing the snapshot's turns again after every patch only touches the rows appended since
    // the last time and those that "turn" events replaced meanwhile.
    std::size_t turnsAbsorbed_ = 0;    // the list's length at the last absorption
    std::size_t turnsNotObjects_ = 0;  // its elements that are not objects: then none is absorbed
    std::set<std::int64_t> turnsFromEvents_;

    // A cache, not part of the model's value.
    struct AliaserCache {
        AliasMap aliases;
        std::shared_ptr<const Aliaser> aliaser;
        bool operator==(const AliaserCache&) const { return true; }
    };
    mutable AliaserCache aliaserCache_;
};

}  // namespace norvex
