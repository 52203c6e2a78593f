#pragma once

#include "site/AgentCard.h"
#include "site/DisplayMeta.h"
#include "site/SessionModel.h"
#include "site/SpeakerAliases.h"
#include "site/SummaryModel.h"
#include "site/TurnRow.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace norvex {

// Copies of the live model's views, kept current after each event by re-reading only what the
// model counts as changed since the last update: the cost of an event does not grow with the
// meeting. Each copy always equals what the model's own reader gives.
class LiveViews {
public:
    // Which copies took a different value.
    struct Changed {
        bool turns = false;
        bool cards = false;
        bool summary = false;
        bool displays = false;
        bool busy = false;
        bool aliases = false;
    };

    Changed update(const SessionModel& model);

    const std::vector<TurnRow>& turns() const { return turns_; }
    const std::vector<AgentCard>& cards() const { return cards_; }
    const SummaryModel& summary() const { return summary_; }
    const std::vector<DisplayMeta>& displays() const { return displays_; }
    const std::map<std::string, std::string>& busy() const { return busy_; }
    const AliasMap& aliases() const { return aliases_; }

private:
    bool updateTurns(const SessionModel& model);
    bool updatePartials(const SessionModel& model);
    bool updateCards(const SessionModel& model);
    bool spliceCards(std::size_t first, std::vector<AgentCard> fresh);

    std::uint64_t seen_ = 0;  // the model's change count at the last update
    std::vector<TurnRow> turns_;
    std::size_t finalCount_ = 0;  // final turns lead `turns_`, partial lines follow
    std::vector<AgentCard> cards_;
    std::size_t researchListed_ = 0;  // the research list's length at the last look
    SummaryModel summary_;
    std::vector<DisplayMeta> displays_;
    std::map<std::string, std::string> busy_;
    AliasMap aliases_;
};

}  // namespace norvex
