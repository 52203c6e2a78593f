/*
 * Checks how SessionModel turns one snapshot's JSON into its views: agent cards, displays, busy
 * markers and the alias map. Each test applies a snapshot through withSnapshot and reads one view,
 * pinning down the defaults for missing or mistyped fields, the order of entries, and which texts
 * pass through the alias map.
 */
#include "site/SessionModel.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// Applies the snapshot to a fresh model with an empty first argument, so each case depends only on
// the snapshot text.
SessionModel withSnapshot(const std::string& snapshot)
{
    SessionModel model;
    model.apply("", snapshot);
    return model;
}

}  // namespace

// Only the exact kind "agent" marks a card added, with its author taken from "agent", or "Agent"
// when that is missing or empty. Any other kind, "Agent" included, gives the author "Research" and
// shows the kind with its first letter upper-cased beyond ASCII too: "élan" gives "Élan" and a
// leading ß gives "SS".
TEST(AgentCards, AuthorAndKind)
{
    const struct {
        std::string card;
        std::string agent;
        std::string kind;
        bool added;
    } cases[] = {
        {R"({"kind":"agent","agent":"Skeptic"})", "Skeptic", "", true},
        {R"({"kind":"agent","agent":""})", "Agent", "", true},
        {R"({"kind":"agent"})", "Agent", "", true},
        {R"({"kind":"check","agent":"Skeptic"})", "Research", "Check", false},
        {R"({"kind":"Agent"})", "Research", "Agent", false},
        {R"({})", "Research", "", false},
        {R"({"kind":"élan"})", "Research", "Élan", false},
        {R"({"kind":"ßtraße"})", "Research", "SStraße", false},
    };
    for (const auto& c : cases) {
        const auto cards = withSnapshot(R"({"research":[)" + c.card + "]}").cards();
        ASSERT_EQ(cards.size(), 1u) << c.card;
        EXPECT_EQ(cards[0].agent, c.agent) << c.card;
        EXPECT_EQ(cards[0].kind, c.kind) << c.card;
        EXPECT_EQ(cards[0].added, c.added) << c.card;
    }
}

// Cards come out in reverse of the list order, so id 7 leads. The number 7 becomes text, start
// 21000.9 is cut to 21000, the source with an empty url is dropped and title 3 becomes "3". Only
// the headline goes through the alias map; body, quote and speaker keep their text.
TEST(AgentCards, FieldsOrderAndAliases)
{
    const SessionModel model = withSnapshot(R"({
        "aliases": {"Speaker A": "Vera"},
        "research": [
            {"id": "old"},
            {"id": 7, "kind": "agent", "headline": "Speaker A asked", "body": "Speakers A and B", "quote": "Speaker A",
             "speaker": "Speaker A", "tools": ["web", "maps"], "verdict": "true", "start": 21000.9,
             "sources": [{"title": "T", "url": ""}, {"title": 3, "url": "https://x.example"}]}
        ]})");
    const auto cards = model.cards();
    ASSERT_EQ(cards.size(), 2u);
    const AgentCard expected{"7",
                             "Agent",
                             "",
                             "Vera asked",
                             "Speakers A and B",
                             "Speaker A",
                             "Speaker A",
                             {"web", "maps"},
                             {{"3", "https://x.example"}},
                             "true",
                             21000,
                             true};
    EXPECT_EQ(cards[0], expected);
    EXPECT_EQ(cards[1], (AgentCard{"old", "Research", "", "", "", "", "", {}, {}, "", 0, false}));
}

// One non-object entry, or a research value that is not a list, gives no cards at all. Tools and
// sources that hold one mistyped element are dropped whole rather than filtered.
TEST(AgentCards, ListsReadWholeOrNotAtAll)
{
    EXPECT_TRUE(withSnapshot(R"({"research":[{"id":"a"},"b"]})").cards().empty());
    EXPECT_TRUE(withSnapshot(R"({"research":{"id":"a"}})").cards().empty());
    const auto cards = withSnapshot(R"({"research":[{"tools":["a",1],"sources":[{"url":"u"},2]}]})").cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0].tools.empty());
    EXPECT_TRUE(cards[0].sources.empty());
}

// An entry must be an object with a numeric rev above zero, so a missing, zero, negative or text
// rev drops it. Titles are aliased, and the order ignores letter case in agent names (beta before
// SAME), with the tied same and SAME following their ids a then b.
TEST(AgentDisplays, ReadAndOrdered)
{
    const SessionModel model = withSnapshot(R"({"aliases":{"Speaker A":"Vera"},"displays":{
        "z": {"agent": "beta", "rev": 1},
        "y": {"agent": "Alpha", "rev": 2, "title": "Speaker A's claims", "at": "x", "turn": 4},
        "b": {"agent": "SAME", "rev": 1}, "a": {"agent": "same", "rev": 1},
        "r0": {"agent": "a", "rev": 0}, "rneg": {"agent": "a", "rev": -1}, "rtext": {"agent": "a", "rev": "3"},
        "norev": {"agent": "a"}, "notobject": 5}})");
    const std::vector<DisplayMeta> expected = {
        {"y", "Alpha", "Vera's claims", 2, "x", 4},
        {"z", "beta", "", 1, "", 0},
        {"a", "same", "", 1, "", 0},
        {"b", "SAME", "", 1, "", 0},
    };
    EXPECT_EQ(model.displays(), expected);
    EXPECT_TRUE(withSnapshot(R"({"displays":[]})").displays().empty());
}

TEST(BusyMarkers, ReadFromTheSnapshot)
{
    // Each object entry maps its key to since as text, "" when since is missing and "3" from a
    // number; the number under n is skipped, and a busy value that is null or text gives nothing.
    const auto markers =
        withSnapshot(R"({"busy":{"research":{"since":"2026-10-17T12:03:15Z"},"n":5,"empty":{},"num":{"since":3}}})")
            .busy();
    const std::map<std::string, std::string> expected = {
        {"research", "2026-10-17T12:03:15Z"}, {"empty", ""}, {"num", "3"}};
    EXPECT_EQ(markers, expected);
    EXPECT_TRUE(withSnapshot(R"({"busy":null})").busy().empty());
    EXPECT_TRUE(withSnapshot(R"({"busy":"research"})").busy().empty());
}

// One non-text value discards the whole map, and card headlines then keep the raw speaker labels.
TEST(SpeakerAliases, ReadOnlyWhenEveryValueIsText)
{
    EXPECT_EQ(withSnapshot(R"({"aliases":{"Speaker A":"Vera","Speaker B":"Olaf"}})").aliases(),
              (AliasMap{{"Speaker A", "Vera"}, {"Speaker B", "Olaf"}}));
    for (const char* unreadable : {R"({"aliases":{"Speaker A":"Vera","Speaker B":3}})",
                                   R"({"aliases":{"Speaker A":null}})", R"({"aliases":["Speaker A"]})", "{}"}) {
        const SessionModel model = withSnapshot(unreadable);
        EXPECT_TRUE(model.aliases().empty()) << unreadable;
    }
    const SessionModel numeric =
        withSnapshot(R"({"aliases":{"Speaker A":"Vera","x":1},"research":[{"headline":"Speaker A asked"}]})");
    EXPECT_EQ(numeric.cards()[0].headline, "Speaker A asked");
}
