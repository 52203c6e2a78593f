/*
 * Tests for the smaller store records. They check which servers connectedServers keeps, and how
 * AgentDraft reads a saved agent, turns tool picks on and off, and writes JSON for the site. They
 * also check where notesAddressAfterAccountChange leaves the notes address after an account
 * change, and that storeRecordsSelfCheck passes without printing anything.
 */
#include "store/records/AgentDraft.h"
#include "store/records/ConnServer.h"
#include "store/records/NotesAddress.h"
#include "store/records/RecordRuleChecks.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(ConnectedServers, KeepsUsableServersInOrder)
{
    // A pending server, an empty id, an empty tool list and a tool list holding a non-object entry
    // each drop that server. Numbers in id, name, status and tool name are turned into text and
    // kept. A readOnly value of "yes" reads as false, and a missing description reads as empty.
    const auto reply = Json::parse(R"({"servers":[
        {"id":"a","name":"Linear","status":"connected","tools":[{"name":"search","description":"d","readOnly":true},
                                                                {"name":"create","readOnly":"yes"}]},
        {"id":"p","status":"pending","tools":[{"name":"x"}]},
        {"id":"","status":"connected","tools":[{"name":"x"}]},
        {"id":"n","status":"connected","tools":[]},
        {"id":"m","status":"connected","tools":[{"name":"x"},"y"]},
        {"id":7,"name":8,"status":9,"tools":[{"name":10}]}]})");
    ASSERT_TRUE(reply);
    const std::vector<ConnServer> expected = {
        {"a", "Linear", "connected", {{"search", "d", true}, {"create", "", false}}},
        {"7", "8", "9", {{"10", "", false}}},
    };
    EXPECT_EQ(connectedServers(&*reply), expected);
    // Anything but an object whose servers value is a list of usable entries gives an empty list,
    // including a list with a non-object entry.
    for (const char* unusable : {R"({"servers":{}})", R"({"servers":[{"id":"a"},1]})", "[]", "{}"}) {
        const auto parsed = Json::parse(unusable);
        EXPECT_TRUE(connectedServers(parsed ? &*parsed : nullptr).empty()) << unusable;
    }
    EXPECT_TRUE(connectedServers(nullptr).empty());
}

TEST(AgentDraft, ReadsASavedAgent)
{
    // Instructions given as the number 3 read as "3". connected keeps only picks with a server id
    // and a non-empty list of text tools, so only "s" survives here.
    const auto agent = Json::parse(R"({"name":"A","instructions":3,"pace":"often","web":true,"model":"m",
        "connected":[{"server":"s","tools":["a","b"]},{"server":"","tools":["a"]},{"server":"t","tools":[]},
                     {"server":"u","tools":["a",1]}]})");
    ASSERT_TRUE(agent);
    const AgentDraft draft(*agent);
    EXPECT_EQ(draft.name, "A");
    EXPECT_EQ(draft.instructions, "3");
    EXPECT_EQ(draft.pace, "often");
    EXPECT_TRUE(draft.web);
    EXPECT_EQ(draft.model, "m");
    EXPECT_EQ(draft.connected, (std::vector<ConnPick>{{"s", {"a", "b"}}}));

    // A pace in other letter case, of another type or missing reads as "normal". web is true only
    // for JSON true, not for the text "true".
    for (const char* pace : {R"({"pace":"Often"})", R"({"pace":1})", "{}"}) {
        const AgentDraft other(*Json::parse(pace));
        EXPECT_EQ(other.pace, "normal") << pace;
        EXPECT_FALSE(other.web);
    }
    EXPECT_FALSE(AgentDraft(*Json::parse(R"({"web":"true"})")).web);
}

TEST(AgentDraft, PickTurnsToolsOnAndOff)
{
    AgentDraft draft;
    draft.pick("s1", "a", true);
    draft.pick("s2", "x", true);
    draft.pick("s1", "b", true);
    // Picking a tool again moves it to the end, still once.
    draft.pick("s1", "a", true);
    EXPECT_EQ(draft.connected, (std::vector<ConnPick>{{"s1", {"b", "a"}}, {"s2", {"x"}}}));
    // Turning off a tool that was never picked, on a known or an unknown server, changes nothing.
    draft.pick("s3", "a", false);
    draft.pick("s2", "unknown", false);
    EXPECT_EQ(draft.connected, (std::vector<ConnPick>{{"s1", {"b", "a"}}, {"s2", {"x"}}}));
    // When a server's last tool is turned off, its entry is removed.
    draft.pick("s2", "x", false);
    draft.pick("s1", "a", false);
    EXPECT_EQ(draft.connected, (std::vector<ConnPick>{{"s1", {"b"}}}));
}

TEST(AgentDraft, JsonForTheSite)
{
    AgentDraft draft;
    draft.name = " \n Fact checker\t";
    draft.instructions = "\nCheck numbers.\n\n";
    // json() trims the whitespace around name and instructions and always writes pace and web. It
    // adds model and connected only once they are set.
    EXPECT_EQ(draft.json(),
              R"({"name":"Fact checker","instructions":"Check numbers.","pace":"normal","web":false})"_json);
    draft.model = "m";
    draft.web = true;
    draft.pick("s", "search", true);
    EXPECT_EQ(draft.json(), R"({"name":"Fact checker","instructions":"Check numbers.","pace":"normal","web":true,
                                "model":"m","connected":[{"server":"s","tools":["search"]}]})"_json);
    // Reading the written JSON back gives the same picks.
    EXPECT_EQ(AgentDraft(draft.json()).connected, draft.connected);
}

TEST(NotesAddress, AfterAccountChange)
{
    const std::string email = "me@mail.example";
    // Only the account's own session, unfinished, with an account address and no edit by the
    // person, takes the account's address. A saved address stays in both places. When the field
    // already holds text, that text is kept while the address is still set.
    const struct {
        const char* name;
        NotesAddressInputs inputs;
        NotesAddress expected;
    } cases[] = {
        {"the account's own session", {true, email, "", false, false, ""}, {email, email}},
        {"not owned", {false, email, "", false, false, ""}, {"", ""}},
        {"no account address", {true, "", "", false, false, ""}, {"", ""}},
        {"edited by the person", {true, email, "", true, false, ""}, {"", ""}},
        {"a saved address stays",
         {true, email, "chosen@mail.example", true, false, ""},
         {"chosen@mail.example", "chosen@mail.example"}},
        {"finished", {true, email, "", false, true, ""}, {"", ""}},
        {"a field with text keeps it", {true, email, "", false, false, "typing"}, {email, "typing"}},
    };
    for (const auto& c : cases) EXPECT_EQ(notesAddressAfterAccountChange(c.inputs), c.expected) << c.name;
}

TEST(StoreRecordsSelfCheck, PassesSilently)
{
    // stdout is captured, so any output from the self-check fails the test even when it passes.
    testing::internal::CaptureStdout();
    const bool passed = storeRecordsSelfCheck();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(passed);
}
