#pragma once

#include "site/AgentCard.h"
#include "site/DisplayMeta.h"
#include "site/SpeakerAliases.h"
#include "site/SummaryModel.h"
#include "site/TurnRow.h"
#include "util/Json.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace norvex {

// What the session's event stream has said so far: the site's snapshot, kept current by numbered
// patches, plus final turns, lines still being heard and status. A value owned by the session store
// and used on the main thread; every view is computed afresh from the stored state.
struct SessionModel {
    Json::Value snapshot = Json::Value::object();
    std::int64_t patchSeq = -1;               // -1: no usable sync
    std::map<std::int64_t, TurnRow> turnMap;  // never shrinks
    std::map<std::string, TurnRow> partials;
    bool finished = false;     // never cleared once set
    bool needsResync = false;  // cleared only by a full snapshot
    std::string statusState;
    std::string statusNotice;

    // Applies one event of the stream; unreadable events change nothing (a bad "sync" forgets the
    // sequence). Never fails and logs nothing.
    void apply(std::string_view event, std::string_view data);

    // Final turns by number, then the non-empty partial lines by start, numbered -1, -2, ….
    std::vector<TurnRow> turns() const;
    // Newest first.
    std::vector<AgentCard> cards() const;
    // By agent (case-insensitive), then by id.
    std::vector<DisplayMeta> displays() const;
    // Work in progress → when it started.
    std::map<std::string, std::string> busy() const;
    SummaryModel summary() const;
    AliasMap aliases() const;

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
    void absorbTurns();
};

}  // namespace norvex
