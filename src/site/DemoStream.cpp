/*
 * Builds a fixed sample event stream in the site's text format. It opens with a comment line, then
 * an unnamed event carrying a whole snapshot, then sync, turn, patch, partial and status events.
 * The stream is assembled once, on the first call, and reused after that.
 */
#include "site/SessionModel.h"

namespace norvex {

namespace {

using J = Json::Value;

// The same turn goes out both as the separate "turn" event and as the item appended by patch().
J typedTurn()
{
    return {{"t", 4},
            {"speaker", "Solveig"},
            {"start", 52000},
            {"text", "(typed in the chat) I can send the 2024 survey as well."}};
}

J demoSnapshot()
{
    const J noPoints = J::array();
    J turns = J::array({
        {{"t", 1},
         {"speaker", "Hanne"},
         {"start", 4000},
         {"text", "Thanks everyone for joining. The agenda is the ferry timetable and the east berth depth."}},
        {{"t", 2},
         {"speaker", "Mirek"},
         {"start", 21000},
         {"text", "The survey says the east berth is 7.2 metres at low tide, so the larger ferry would not clear it."}},
        {{"t", 3}, {"speaker", "Hanne"}, {"start", 39000}, {"text", "Can we get the dredging quote by Friday?"}},
    });
    // Read through readCard(), the first entry becomes a "Research" card of kind "Background", and
    // the second a card by "Skeptic" marked as added. cards() then returns the second one first.
    J research = J::array({
        {{"id", "c1"},
         {"kind", "background"},
         {"topic", "Berth depth"},
         {"turn", 2},
         {"speaker", "Mirek"},
         {"start", 21000},
         {"quote", "the east berth is 7.2 metres at low tide"},
         {"headline", "Typical draught of a mid-size ferry"},
         {"body",
          "Mid-size passenger ferries draw about 3 to 4 metres loaded, so 7.2 metres at low tide is not the "
          "limit; the approach channel may be."},
         {"sources", J::array({{{"title", "Harbour design notes"}, {"url", "https://harbours.example/design-notes"}}})},
         {"model", "m"},
         {"ms", 1},
         {"at", "2026-10-15T10:00:00Z"}},
        {{"id", "c2"},
         {"kind", "agent"},
         {"agent", "Skeptic"},
         {"topic", "Depth claim"},
         {"turn", 2},
         {"speaker", "Mirek"},
         {"start", 21000},
         {"quote", "so the larger ferry would not clear it"},
         {"headline", "Clearance depends on the draught, not the berth alone"},
         {"body",
          "Nobody has said what the larger ferry draws. Without that number, 7.2 metres neither rules it in "
          "nor out. Ask for the draught and the tide margin."},
         {"sources", J::array()},
         {"model", "m"},
         {"ms", 1},
         {"at", "2026-10-15T10:00:30Z"}},
    });
    J report = {
        {"title", "Ferry timetable and berth depth"},
        {"sections",
         J::array({
             {{"id", "summary"},
              {"items", J::array({{{"text",
                                    "The group is weighing whether the larger ferry fits the east berth. The "
                                    "survey puts the berth at 7.2 metres at low tide; the ferry's draught is "
                                    "not yet known."},
                                   {"points", noPoints}}})}},
             {{"id", "open"},
              {"items", J::array({{{"text", "What does the larger ferry draw, and what margin is needed?"},
                                   {"points", noPoints}}})}},
         })},
    };
    J actions = J::array({{{"id", "a1"},
                           {"owner", "Mirek"},
                           {"action", "Get the dredging quote"},
                           {"due", "Friday"},
                           {"status", "open"},
                           {"present", true},
                           {"points", noPoints}}});
    // Its rev of 3 is positive, so displays() keeps this entry.
    J displays = {
        {"L1",
         {{"agent", "Skeptic"}, {"title", "East berth"}, {"rev", 3}, {"at", "2026-10-15T10:01:00Z"}, {"turn", 2}}}};
    return {{"version", 1},
            {"run", {{"profile", "meeting"}}},
            {"turns", turns},
            {"research", research},
            {"report", report},
            {"actions", actions},
            {"decisions", J::array()},
            {"displays", displays}};
}

J patch()
{
    J decision = {{"id", "d1"},
                  {"text", "Ask the harbour office for the ferry's draught before choosing a date."},
                  {"points", J::array()}};
    // patchSeq 5 follows the sync event's 4. The snapshot holds three turns, and the append's
    // "from" of 3 matches that count.
    return {{"patchSeq", 5},
            {"set", {{"decisions", J::array({decision})}}},
            {"append", {{"turns", {{"from", 3}, {"items", J::array({typedTurn()})}}}}}};
}

// An empty name leaves out the "event:" line. For example, event("sync", {{"patchSeq", 4}}) gives
// "event: sync\ndata: {\"patchSeq\":4}\n\n".
std::string event(const std::string& name, const J& data)
{
    // nlohmann's objects keep their keys sorted, and compact output has no blanks: as the site writes.
    return (name.empty() ? std::string() : "event: " + name + "\n") + "data: " + Json::compact(data) + "\n\n";
}

}  // namespace

const std::string& SessionModel::sampleStream()
{
    // The line ": open" starts with a colon, which marks a comment in the server-sent event
    // format.
    static const std::string stream =
        ": open\n\n" + event("", demoSnapshot()) + event("sync", {{"patchSeq", 4}}) + event("turn", typedTurn()) +
        event("patch", patch()) +
        event("partial",
              {{"id", "s9"}, {"speaker", "Mirek"}, {"start", 60000}, {"text", "I will ask them on Monday and"}}) +
        event("status", {{"seconds", 61}, {"state", "listening"}});
    return stream;
}

}  // namespace norvex
