/*
 * Tests for the agent setup records. They cover SetupInfo as read from the site's setup object,
 * SessionAgent lists, AgentDraft tool picks and their JSON, and draftProblem. draftProblem returns
 * the first message that blocks a draft, or nullopt when there is none. The cases fix the default
 * limits. They also fix the order of the checks: name, instructions, agent count, servers, tools.
 */
#include "store/records/DraftProblem.h"
#include "store/records/SessionAgent.h"
#include "store/records/SetupInfo.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

SetupInfo setupFrom(const char* text)
{
    // The parse result is dereferenced without a check, so every text passed here must be valid
    // JSON.
    return SetupInfo::fromJson(*Json::parse(text));
}

}  // namespace

TEST(SetupInfo, ReadWithDefaults)
{
    // An empty object reads as a default-built SetupInfo. Its limits are checked just below: 3
    // agents per session, names up to 40, instructions from 10 to 1500, 2 servers and 20 tools.
    const SetupInfo defaults;
    EXPECT_EQ(setupFrom("{}"), defaults);
    EXPECT_TRUE(defaults.on);
    EXPECT_EQ((std::vector<std::int64_t>{defaults.perSession, defaults.nameMax, defaults.instructionsMax,
                                         defaults.instructionsMin, defaults.mcpServers, defaults.mcpTools}),
              (std::vector<std::int64_t>{3, 40, 1500, 10, 2, 20}));

    // A number with a fraction is truncated, so 4.7 becomes 4, and a number written as text is
    // ignored. Limits are read only from inside a "bounds" object, and instructionsMin is never
    // read, neither at the top level nor inside bounds. A starters object, or a list holding a
    // non-object entry, leaves the lists at their defaults.
    const struct {
        const char* name;
        const char* setup;
        SetupInfo expected;
    } cases[] = {
        {"on false", R"({"on":false})",
         [] {
             SetupInfo s;
             s.on = false;
             return s;
         }()},
        {"on mistyped", R"({"on":0})", defaults},
        {"per session as digits", R"({"perSession":"4"})", defaults},
        {"per session with a fraction", R"({"perSession":4.7})",
         [] {
             SetupInfo s;
             s.perSession = 4;
             return s;
         }()},
        {"one bound", R"({"bounds":{"instructions":800}})",
         [] {
             SetupInfo s;
             s.instructionsMax = 800;
             return s;
         }()},
        {"all bounds", R"({"bounds":{"name":20,"instructions":900,"mcpServers":1,"mcpTools":5}})",
         [] {
             SetupInfo s;
             s.nameMax = 20;
             s.instructionsMax = 900;
             s.mcpServers = 1;
             s.mcpTools = 5;
             return s;
         }()},
        {"bounds not an object", R"({"bounds":[40],"name":5})", defaults},
        {"the minimum is not the site's", R"({"instructionsMin":50,"bounds":{"instructionsMin":50}})", defaults},
        {"lists of other kinds", R"({"starters":{"name":"A"},"library":[{"name":"A"},"B"],"models":[1]})", defaults},
    };
    for (const auto& c : cases) EXPECT_EQ(setupFrom(c.setup), c.expected) << c.name;
}

TEST(SetupInfo, ReadsAgentsAndModelsWithoutDroppingAny)
{
    // No entry is dropped for missing fields. An empty starter reads as a blank AgentDraft, the
    // numeric spec 7 becomes "7", and a provider whose models is not a list keeps an empty group.
    const SetupInfo setup = setupFrom(R"({
        "starters":[{"name":"Fact checker","pace":"often","id":"x"},{}],
        "library":[{"name":"Mine","web":true}],
        "models":[{"provider":"Acme","models":[{"spec":"acme/1","name":"One","note":"fast"},{"spec":7}]},
                  {"provider":"","models":"none"}]})");
    ASSERT_EQ(setup.starters.size(), 2u);
    EXPECT_EQ(setup.starters[0].name, "Fact checker");
    EXPECT_EQ(setup.starters[0].pace, "often");
    EXPECT_EQ(setup.starters[1], AgentDraft());
    ASSERT_EQ(setup.library.size(), 1u);
    EXPECT_TRUE(setup.library[0].web);
    const std::vector<ModelGroup> models = {
        {"Acme", {{"acme/1", "One", "fast"}, {"7", "", ""}}},
        {"", {}},
    };
    EXPECT_EQ(setup.models, models);
}

TEST(SessionAgent, EveryAgentIsListed)
{
    // Each of the four entries gives an agent. The numeric id 5 becomes "5", and names or ids of
    // other types read as empty text.
    const auto agents = *Json::parse(R"([{"id":"tavik","name":"Tavik"},{"id":5},{"name":["x"],"extra":1},{}])");
    const std::vector<SessionAgent> expected = {{"tavik", "Tavik"}, {"5", ""}, {"", ""}, {"", ""}};
    EXPECT_EQ(SessionAgent::listOf(agents.get<std::vector<Json::Value>>()), expected);
}

TEST(AgentDraft, PickedFollowsPicks)
{
    AgentDraft draft;
    draft.pick("s1", "search", true);
    draft.pick("s1", "create", true);
    draft.pick("s1", "create", false);
    // Turning "create" off leaves "search" on for the same server, and a server that was never
    // picked reports false.
    EXPECT_TRUE(draft.picked("s1", "search"));
    EXPECT_FALSE(draft.picked("s1", "create"));
    EXPECT_FALSE(draft.picked("s2", "search"));
    // Only the first pick of a server counts, as when picking.
    draft.connected.push_back({"s1", {"create"}});
    EXPECT_FALSE(draft.picked("s1", "create"));
}

TEST(AgentDraft, PicksWithoutToolsAreNotSent)
{
    AgentDraft draft;
    draft.name = "A";
    // A server with an empty tool list is left out of the JSON. When no server remains, the
    // "connected" key is omitted instead of being written as an empty array.
    draft.connected = {{"empty", {}}, {"s", {"search"}}};
    EXPECT_EQ(Json::at(draft.json(), "connected")->dump(), R"([{"server":"s","tools":["search"]}])");
    draft.connected = {{"empty", {}}};
    EXPECT_FALSE(draft.json().contains("connected"));
}

TEST(DraftProblem, FirstProblemWins)
{
    // Sets only the three fields these cases vary. Every other field keeps its default.
    const auto draftOf = [](std::string name, std::string instructions, std::vector<ConnPick> picks = {}) {
        AgentDraft draft;
        draft.name = std::move(name);
        draft.instructions = std::move(instructions);
        draft.connected = std::move(picks);
        return draft;
    };
    // Gives each id the placeholder name "n". The cases below show that "tavik" is not counted
    // against the limit: a draft is refused once the other agents already reach perSession.
    const auto agents = [](std::vector<std::string> ids) {
        std::vector<SessionAgent> list;
        for (std::string& id : ids) list.push_back({std::move(id), "n"});
        return list;
    };
    // Exactly ten characters, the default instructionsMin.
    const std::string ten = "Checks it.";
    // Twenty tools, the default mcpTools limit.
    const std::vector<std::string> twenty(20, "t");
    // roomy allows 5 agents and at most 3 servers and 3 tools. tight keeps 3 tools but allows 2
    // servers, so a draft with 4 tools across 3 servers is reported for servers first.
    SetupInfo roomy;
    roomy.perSession = 5;
    roomy.mcpServers = 3;
    roomy.mcpTools = 3;
    SetupInfo tight = roomy;
    tight.mcpServers = 2;
    const std::optional<std::string> none;

    // A blank name is reported ahead of short instructions. Instructions are trimmed before they
    // are counted, so "  \nabc\n  " counts as 3. A case without a setup uses SetupInfo{}.
    const struct {
        const char* name;
        AgentDraft draft;
        std::optional<SetupInfo> setup;
        std::vector<SessionAgent> sessionAgents;
        std::optional<std::string> problem;
    } cases[] = {
        {"fine", draftOf("A", ten), std::nullopt, {}, none},
        {"empty name before short instructions", draftOf("", "abc"), std::nullopt, {}, "Give it a name."},
        {"blank name", draftOf(" \n\t ", ten), std::nullopt, {}, "Give it a name."},
        {"three letters between blanks",
         draftOf("A", "  \nabc\n  "),
         std::nullopt,
         {},
         "Say what it should do (at least 10 characters)."},
        {"nine letters",
         draftOf("A", "Checks it"),
         std::nullopt,
         {},
         "Say what it should do (at least 10 characters)."},
        // Ten characters as a person sees them, though many more bytes.
        {"ten accented characters",
         draftOf("A", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"),
         std::nullopt,
         {},
         none},
        {"three others besides the assistant", draftOf("A", ten), std::nullopt, agents({"tavik", "a", "b", "c"}),
         "A session can have 3 agents. Remove one first."},
        {"two others and the assistant", draftOf("A", ten), std::nullopt, agents({"tavik", "a", "b"}), none},
        {"the site's own limit", draftOf("A", ten), roomy, agents({"a", "b", "c", "d", "e"}),
         "A session can have 5 agents. Remove one first."},
        {"servers at the limit", draftOf("A", ten, {{"s1", {"a"}}, {"s2", {"b"}}}), std::nullopt, {}, none},
        {"servers over before tools over",
         draftOf("A", ten, {{"s1", {"a", "b"}}, {"s2", {"c"}}, {"s3", {"d"}}}),
         tight,
         {},
         "An agent can use tools from at most 2 servers."},
        {"tools at the limit", draftOf("A", ten, {{"s1", twenty}}), std::nullopt, {}, none},
        {"tools over",
         draftOf("A", ten, {{"s1", {"a", "b"}}, {"s2", {"c", "d"}}}),
         roomy,
         {},
         "An agent can have at most 3 tools."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(draftProblem(c.draft, c.setup.value_or(SetupInfo{}), c.sessionAgents), c.problem) << c.name;

    // Twenty-one tools on one server, one over the default limit of 20.
    AgentDraft oneTooMany = draftOf("A", ten, {{"s1", twenty}});
    oneTooMany.connected[0].tools.push_back("u");
    EXPECT_EQ(draftProblem(oneTooMany, SetupInfo{}, {}), "An agent can have at most 20 tools.");
}
