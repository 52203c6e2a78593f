/*
 * Tests the agent setup page. openSetup resets the draft, description and error, then reads the
 * setup, the connected tool servers and the session's agents, one request at a time. designAgent
 * asks the site to fill the draft from a description, and addAgent and removeAgent PUT the whole
 * agent list. AgentSetupTest gives canned answers to the three reads, while failures() supplies
 * failing results with the error text each should show. Saving needs an agent list read during the
 * current opening: a failed or malformed read, or a save answer without a list, blocks the next
 * save with kUnread until the page is opened again.
 */
#include "store/ActionOutcomes.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

// Shown whenever an add or remove is tried without a usable agent list.
const char* const kUnread = "Could not read this session's agents. Open the page again.";
const char* const kSetup = R"({"perSession":3,"starters":[{"name":"Fact checker"}]})";
const char* const kConnected =
    R"({"servers":[{"id":"tracker","name":"Tracker","status":"connected","tools":[{"name":"search"}]}]})";
// The agent read: the assistant and two agents, with a1 web-enabled. Saves must send these entries
// back unchanged.
const char* const kAgents =
    R"({"agents":[{"id":"tavik","name":"Tavik"},{"id":"a1","name":"Researcher","web":true},{"id":"a2","name":"Scribe"}]})";

class AgentSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        site.http->reply("GET", site.site("/api/agents"), answered(kSetup));
        site.http->reply("GET", site.site("/api/me/connected"), answered(kConnected));
        site.http->reply("GET", site.runs("/agents"), answered(kAgents));
    }
    // Opens the page and lets its reads finish.
    void open()
    {
        store->openSetup();
        site.settle();
        site.http->clearRequests();
    }
    void setDraft(const std::string& name, const std::string& instructions)
    {
        AgentDraft draft;
        draft.name = name;
        draft.instructions = instructions;
        store->setDraft(draft);
    }
    // The agents of the latest PUT body.
    Json::Value sentAgents() const { return site.lastBody().value("agents", Json::Value()); }

    StoreFixture site;
    // An owned session without a claim, with an account set.
    std::shared_ptr<SessionStore> store = site.make(site.session(true, std::nullopt), std::string("me@mail.example"));
};

}  // namespace

// The old draft, description and error are reset as soon as the page opens. With replies held,
// each of the three reads goes out only after the previous one is answered, and loading stays true
// until the last answer.
TEST_F(AgentSetupTest, OpeningLoadsTheSetupThenToolsThenAgentsOneAfterTheOther)
{
    AgentDraft old;
    old.name = "Old";
    store->setDraft(old);
    store->setDescribe("words");
    store->setSetupError("an old error");
    site.http->holdReplies(true);
    store->openSetup();

    EXPECT_EQ(store->mode(), SessionStore::Mode::agentSetup);
    EXPECT_EQ(store->draft(), AgentDraft());
    EXPECT_EQ(store->describe(), "");
    EXPECT_EQ(store->setupError(), "");
    EXPECT_TRUE(store->setupLoading());
    const std::string steps[] = {site.site("/api/agents"), site.site("/api/me/connected"), site.runs("/agents")};
    const char* answers[] = {kSetup, kConnected, kAgents};
    for (size_t step = 0; step < 3; ++step) {
        site.settle();
        ASSERT_EQ(site.http->pendingCount(), 1u) << "one request at a time";
        EXPECT_EQ(site.http->pendingRequests()[0].url, steps[step]);
        EXPECT_TRUE(store->setupLoading());
        site.http->answer(answered(answers[step]));
    }
    site.settle();
    EXPECT_FALSE(store->setupLoading());
    ASSERT_TRUE(store->setup());
    EXPECT_EQ(store->setup()->starters.size(), 1u);
    EXPECT_EQ(store->connectedTools().size(), 1u);
    EXPECT_EQ(store->sessionAgents(),
              (std::vector<SessionAgent>{{"tavik", "Tavik"}, {"a1", "Researcher"}, {"a2", "Scribe"}}));
    EXPECT_TRUE(store->agentsKnown());
}

// When the setup read fails, its error is shown and the other reads are never sent (1 request). A
// setup answer that is not JSON shows no error and still lets both later reads run (3 requests),
// but leaves no setup object.
TEST_F(AgentSetupTest, EachLoadingStepFailsInItsOwnWay)
{
    std::vector<Outcome> outcomes = failures();
    outcomes.push_back({"setup not JSON", answered("<html>"), ""});
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        StoreFixture fresh;
        fresh.http->reply("GET", fresh.site("/api/agents"), outcome.result);
        fresh.http->reply("GET", fresh.site("/api/me/connected"), answered(kConnected));
        fresh.http->reply("GET", fresh.runs("/agents"), answered(kAgents));
        auto store = fresh.make(fresh.session(true, std::nullopt), std::string("me@mail.example"));
        store->openSetup();
        fresh.settle();
        const bool failed = !outcome.failure.empty();
        EXPECT_EQ(store->setupError(), outcome.failure);
        EXPECT_FALSE(store->setupLoading());
        EXPECT_FALSE(store->setup()) << "no setup object: the default limits apply";
        EXPECT_EQ(fresh.sent().size(), failed ? 1u : 3u);
    }

    // The tool servers failing shows nothing and the agents still load.
    for (const Outcome& outcome : failures()) {
        SCOPED_TRACE(std::string("tools: ") + outcome.name);
        StoreFixture fresh;
        fresh.http->reply("GET", fresh.site("/api/agents"), answered(kSetup));
        fresh.http->reply("GET", fresh.site("/api/me/connected"), outcome.result);
        fresh.http->reply("GET", fresh.runs("/agents"), answered(kAgents));
        auto store = fresh.make(fresh.session(true, std::nullopt), std::string("me@mail.example"));
        store->openSetup();
        fresh.settle();
        EXPECT_EQ(store->setupError(), "");
        EXPECT_TRUE(store->connectedTools().empty());
        EXPECT_EQ(store->sessionAgents().size(), 3u);
    }

    // The agents failing keeps the ones read before.
    for (const Outcome& outcome : failures()) {
        SCOPED_TRACE(std::string("agents: ") + outcome.name);
        open();
        site.http->replyFromNow("GET", site.runs("/agents"), outcome.result);
        open();
        EXPECT_EQ(store->setupError(), outcome.failure);
        EXPECT_FALSE(store->setupLoading());
        EXPECT_EQ(store->sessionAgents().size(), 3u);
        site.http->replyFromNow("GET", site.runs("/agents"), answered(kAgents));
    }
}

// A session neither owned nor claimed skips the agent read. A claimed one makes all three reads,
// and each one carries the claim key.
TEST_F(AgentSetupTest, ASessionNeitherClaimedNorOwnedNeverAsksForItsAgents)
{
    auto notOurs = site.make(site.session(false, std::nullopt), std::string("me@mail.example"));
    notOurs->openSetup();
    site.settle();
    EXPECT_EQ(site.sent(),
              (std::vector<std::string>{"GET " + site.site("/api/agents"), "GET " + site.site("/api/me/connected")}));
    EXPECT_FALSE(notOurs->setupLoading());

    site.http->clearRequests();
    auto claimed = site.make(site.session(false, std::string("claim-key")), std::string("me@mail.example"));
    claimed->openSetup();
    site.settle();
    ASSERT_EQ(site.sent().size(), 3u);
    for (const HttpRequest& request : site.http->requests())
        EXPECT_EQ(FakeHttpClient::header(request, "X-Norvex-Claim-Key"), "claim-key") << request.url;
}

// In the demo, opening the page resets the description and sends nothing.
TEST_F(AgentSetupTest, TheDemoOpensThePageWithoutAsking)
{
    store->loadDemo();
    store->setDescribe("words");
    store->openSetup();
    site.settle();
    EXPECT_EQ(store->mode(), SessionStore::Mode::agentSetup);
    EXPECT_EQ(store->describe(), "");
    EXPECT_FALSE(store->setupLoading());
    EXPECT_TRUE(site.sent().empty());
}

// Fewer than five characters after trimming sends nothing. Four letters each written with a
// combining accent (eight code points) also count as too short.
TEST_F(AgentSetupTest, DesigningNeedsFiveCharactersAndReplacesTheWholeDraft)
{
    for (const char* words : {"abcd", "  abcd \n", "e\u0301e\u0301e\u0301e\u0301"}) {
        store->setDescribe(words);
        store->designAgent();
        site.settle();
        EXPECT_TRUE(site.sent().empty()) << words;
    }

    std::vector<Outcome> outcomes = failures();
    // A designed agent replaces the whole draft, including name, pace and connected tools. An
    // answer whose agent is no object, or that is not JSON, leaves the draft as it was and shows
    // no error.
    outcomes.insert(outcomes.begin(), {{"designed", answered(R"({"agent":{"name":"Budget","instructions":"Watch it.",
        "pace":"rarely","connected":[{"server":"tracker","tools":["search"]}]}})"),
                                        ""},
                                       {"no agent in the answer", answered(R"({"agent":"Budget"})"), ""},
                                       {"not JSON", answered("<html>"), ""}});
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        setDraft("Mine", "My own words.");
        store->setSetupError("old");
        store->setDescribe(" \n Keeps the budget \t");
        site.http->replyFromNow("POST", site.site("/api/agents/design"), outcome.result);
        site.http->clearRequests();
        store->designAgent();
        EXPECT_TRUE(store->designing());
        EXPECT_EQ(store->setupError(), "");
        site.settle();

        EXPECT_EQ(site.sent(), std::vector<std::string>{"POST " + site.site("/api/agents/design")});
        // The text is sent trimmed with a 90 s timeout, while the description field keeps its
        // padding.
        EXPECT_EQ(site.lastBody(), (Json::Value{{"text", "Keeps the budget"}}));
        EXPECT_EQ(site.http->requests().at(0).timeout, std::chrono::milliseconds(90000));
        EXPECT_FALSE(store->designing());
        EXPECT_EQ(store->setupError(), outcome.failure);
        EXPECT_EQ(store->describe(), " \n Keeps the budget \t");
        const bool designed = std::string(outcome.name) == "designed";
        EXPECT_EQ(store->draft().name, designed ? "Budget" : "Mine");
        // "normal" is the pace of a draft built by setDraft, which is kept when no design arrives.
        EXPECT_EQ(store->draft().pace, designed ? "rarely" : "normal");
        EXPECT_EQ(store->draft().connected.size(), designed ? 1u : 0u);
    }

    // While one design is pending, a second call sends nothing.
    site.http->holdReplies(true);
    store->designAgent();
    store->designAgent();
    EXPECT_EQ(site.http->pendingCount(), 1u) << "one design at a time";
}

// Two cards arrive before the page opens, so none are seen yet. Adding sends the read list plus
// the new agent, with its name trimmed and no id. The answer's four agents become the session's,
// and the page returns to the agents tab with every present card counted as seen. The draft and
// the description are cleared.
TEST_F(AgentSetupTest, AddingSendsTheWholeListAndReturnsToTheAgentsTab)
{
    store->take("", R"({"research":[{"id":"r1","kind":"agent","agent":"Researcher","headline":"One"},
                                    {"id":"r2","kind":"fact","headline":"Two"}]})");
    ASSERT_EQ(store->cards().size(), 2u);
    ASSERT_EQ(store->seenCards(), 0);
    open();
    setDraft("  Budget keeper \n", "Watches the money spent.");
    store->setDescribe("money");
    site.http->reply("PUT", site.runs("/agents"), answered(R"({"agents":[{"id":"tavik","name":"Tavik"},
        {"id":"a1","name":"Researcher"},{"id":"a2","name":"Scribe"},{"id":"a3","name":"Budget keeper"}]})"));
    store->addAgent();
    EXPECT_TRUE(store->adding());
    site.settle();

    Json::Value expected = Json::parse(kAgents)->at("agents");
    expected.push_back(
        {{"name", "Budget keeper"}, {"instructions", "Watches the money spent."}, {"pace", "normal"}, {"web", false}});
    EXPECT_EQ(sentAgents(), expected) << "the site's agents unchanged, the new one without an id";
    EXPECT_FALSE(store->adding());
    EXPECT_EQ(store->sessionAgents().size(), 4u);
    EXPECT_EQ(store->mode(), SessionStore::Mode::normal);
    EXPECT_EQ(store->tab(), SessionStore::Tab::agents);
    EXPECT_EQ(store->seenCards(), 2) << "every card present counts as seen";
    EXPECT_EQ(store->draft(), AgentDraft());
    EXPECT_EQ(store->describe(), "");
    EXPECT_EQ(store->toast(), "Added Budget keeper");
}

// For every failure, both an add and a removal keep the agents, the draft, the description and the
// page, and show only the error. Advancing by the toast's life first clears any earlier toast, so
// an empty toast proves nothing was announced.
TEST_F(AgentSetupTest, AFailedSaveChangesNothingButTheError)
{
    for (const Outcome& outcome : failures()) {
        for (const bool adding : {true, false}) {
            SCOPED_TRACE(std::string(outcome.name) + (adding ? ", adding" : ", removing"));
            open();
            site.time->advance(SessionStore::kToastLife);
            setDraft("Budget", "Watches the money spent.");
            store->setDescribe("money");
            site.http->replyFromNow("PUT", site.runs("/agents"), outcome.result);
            adding ? store->addAgent() : store->removeAgent("a1");
            site.settle();
            EXPECT_EQ(store->setupError(), outcome.failure);
            EXPECT_FALSE(store->adding());
            EXPECT_EQ(store->sessionAgents().size(), 3u);
            EXPECT_EQ(store->rawAgents().size(), 3u);
            EXPECT_EQ(store->draft().name, "Budget");
            EXPECT_EQ(store->describe(), "money");
            EXPECT_EQ(store->mode(), SessionStore::Mode::agentSetup);
            EXPECT_EQ(store->toast(), "");
        }
    }
}

// Removing sends the list without that id. An unknown id sends the full list. The page and the
// draft stay, and advancing by the toast's life makes sure each "Removed" comes from this removal.
TEST_F(AgentSetupTest, RemovingKeepsThePageAndSendsTheListWithoutTheAgent)
{
    open();
    setDraft("Budget", "Watches the money spent.");
    const struct {
        const char* id;
        std::vector<std::string> kept;
    } cases[] = {
        {"a1", {"tavik", "a2"}},
        {"nobody", {"tavik", "a1", "a2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        site.time->advance(SessionStore::kToastLife);
        site.http->replyFromNow("PUT", site.runs("/agents"), answered(kAgents));
        store->removeAgent(c.id);
        site.settle();
        std::vector<std::string> sent;
        for (const Json::Value& agent : sentAgents()) sent.push_back(Json::str(Json::at(agent, "id")));
        EXPECT_EQ(sent, c.kept);
        EXPECT_EQ(store->toast(), "Removed");
        EXPECT_EQ(store->mode(), SessionStore::Mode::agentSetup);
        EXPECT_EQ(store->draft().name, "Budget");
    }
}

// An empty name is refused with an error before any request. With replies held, the second and
// third saves are dropped without an error while the first is pending, so exactly one request is
// ever sent.
TEST_F(AgentSetupTest, OneSaveAtATimeAndNoneForADraftWithAProblem)
{
    open();
    setDraft("", "Watches the money spent.");
    store->addAgent();
    EXPECT_EQ(store->setupError(), "Give it a name.");

    setDraft("Budget", "Watches the money spent.");
    site.http->holdReplies(true);
    store->removeAgent("a1");
    store->addAgent();
    store->removeAgent("a2");
    EXPECT_EQ(site.http->pendingCount(), 1u);
    EXPECT_EQ(store->setupError(), "");
    site.http->answer(answered(kAgents));
    site.settle();
    EXPECT_EQ(site.sent().size(), 1u);
}

// A read that failed, timed out, lacked agents, held a non-list, held a non-object entry, or was
// not JSON makes both add and remove fail with kUnread and send nothing.
TEST_F(AgentSetupTest, AListNeverReadIsNeverSaved)
{
    const struct {
        const char* name;
        HttpResult agents;
    } unread[] = {
        {"the read failed", answered("Broken.", 500)},
        {"no read answered", TransportError{"timed out", true}},
        {"an answer without agents", answered(R"({"ok":true})")},
        {"agents that are no list", answered(R"({"agents":{"id":"a1"}})")},
        {"a mixed list", answered(R"({"agents":[{"id":"a1","name":"Researcher"},"a2"]})")},
        {"not JSON", answered("<html>")},
    };
    for (const auto& c : unread) {
        SCOPED_TRACE(c.name);
        StoreFixture fresh;
        fresh.http->reply("GET", fresh.site("/api/agents"), answered(kSetup));
        fresh.http->reply("GET", fresh.site("/api/me/connected"), answered(kConnected));
        fresh.http->reply("GET", fresh.runs("/agents"), c.agents);
        auto store = fresh.make(fresh.session(true, std::nullopt), std::string("me@mail.example"));
        store->openSetup();
        fresh.settle();
        fresh.http->clearRequests();
        AgentDraft draft;
        draft.name = "Budget";
        draft.instructions = "Watches the money spent.";
        store->setDraft(draft);

        store->addAgent();
        EXPECT_EQ(store->setupError(), kUnread);
        store->setSetupError("");
        store->removeAgent("a1");
        EXPECT_EQ(store->setupError(), kUnread);
        fresh.settle();
        EXPECT_TRUE(fresh.sent().empty());
        EXPECT_FALSE(store->adding());
    }

    // A list read at an earlier opening is not saved once the read of this opening failed.
    open();
    site.http->replyFromNow("GET", site.runs("/agents"), answered("Broken.", 500));
    open();
    setDraft("Budget", "Watches the money spent.");
    store->addAgent();
    site.settle();
    EXPECT_EQ(store->setupError(), kUnread);
    EXPECT_TRUE(site.sent().empty());
    site.http->replyFromNow("GET", site.runs("/agents"), answered(kAgents));

    // A save whose answer holds no list leaves nothing to build the next save on.
    open();
    site.http->replyFromNow("PUT", site.runs("/agents"), answered("{}"));
    store->removeAgent("a1");
    site.settle();
    EXPECT_TRUE(store->sessionAgents().empty());
    EXPECT_EQ(store->toast(), "Removed");
    site.http->clearRequests();
    store->removeAgent("a2");
    site.settle();
    EXPECT_TRUE(site.sent().empty());
    EXPECT_EQ(store->setupError(), kUnread);

    // Reading the list again makes saving possible again.
    open();
    store->removeAgent("a2");
    site.settle();
    EXPECT_EQ(site.sent(), std::vector<std::string>{"PUT " + site.runs("/agents")});
}
