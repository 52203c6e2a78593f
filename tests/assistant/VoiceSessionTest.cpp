/*
 * Drives a VoiceSession through a VoiceFixture that scripts HTTP replies by method and path and
 * runs on a virtual clock. The tests check how the session reads the voice state, when it polls
 * and picks an agent, and how it handles add, remove and leave actions. Each test builds its own
 * fixture. script sets the next reply for a request, start starts the session and lets it settle,
 * and time->advance fires poll ticks. holdReplies keeps requests pending until answer is called,
 * so a test can look at the state between a request and its reply.
 */
#include "VoiceFixture.h"
#include "assistant/VoiceSession.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// Collects the six observable getters into one value. The defaulted operator== lets a single
// EXPECT_EQ compare a whole state and print which reply produced it.
struct VoiceState {
    bool canPlay, sameCall, removable, leaving, speaking;
    std::optional<std::string> active;
    bool operator==(const VoiceState&) const = default;
};

VoiceState stateOf(const VoiceSession& v)
{
    // The brace order must follow VoiceState's field order, or the getters land in the wrong
    // fields and every comparison breaks.
    return {v.canPlay(), v.sameCall(), v.removable(), v.leaving(), v.speaking(), v.active()};
}

}  // namespace

TEST(VoiceSession, ReadsTheVoiceStateTolerantly)
{
    // Each reply is paired with the state it must produce. A missing or wrongly typed field keeps
    // its default: canPlay true, everything else off. sameCallAsBot counts as true for an object,
    // but not for true. removableBot needs a JSON true, so 1 does not count. active likewise needs
    // a JSON true. The agent is named by agent.name, and a number such as 7 becomes "7". An empty,
    // missing or non-object agent gives "Voice agent". speaking shows only while an agent is
    // active.
    const struct {
        std::string reply;
        VoiceState state;
    } cases[] = {
        {"{}", {true, false, false, false, false, std::nullopt}},
        {R"({"canPlay":false,"sameCallAsBot":{},"removableBot":true})",
         {false, true, true, false, false, std::nullopt}},
        {R"({"canPlay":"no","sameCallAsBot":true,"removableBot":1})", {true, false, false, false, false, std::nullopt}},
        {R"({"sameCallAsBot":null})", {true, false, false, false, false, std::nullopt}},
        {R"({"active":true,"agent":{"name":""},"speaking":true})", {true, false, false, false, true, "Voice agent"}},
        {R"({"active":true})", {true, false, false, false, false, "Voice agent"}},
        {R"({"active":true,"agent":{"name":7}})", {true, false, false, false, false, "7"}},
        {R"({"active":true,"agent":"Ava"})", {true, false, false, false, false, "Voice agent"}},
        {R"({"active":false,"speaking":true,"agent":{"name":"Ava"}})",
         {true, false, false, false, false, std::nullopt}},
        {R"({"active":1,"agent":{"name":"Ava"}})", {true, false, false, false, false, std::nullopt}},
    };
    // A fresh fixture per case, so no earlier reply can leak into the next state.
    for (const auto& c : cases) {
        test::VoiceFixture f;
        f.script("GET", "/voice", c.reply);
        f.start();
        EXPECT_EQ(stateOf(f.voice), c.state) << c.reply;
    }

    // A failed or unreadable reply changes nothing.
    test::VoiceFixture f;
    // A non-default state is loaded first, so any reply that changed something would show in the
    // check below.
    f.script("GET", "/voice", R"({"canPlay":false,"active":true,"agent":{"name":"Ava"}})");
    f.start();
    for (const auto& [status, body] :
         std::vector<std::pair<int, std::string>>{{500, "down"}, {200, "[]"}, {200, "x"}}) {
        // A 500 status, a JSON array and text that is not JSON are each served on the next poll.
        f.script("GET", "/voice", body, status);
        f.time->advance(VoiceSession::kPollInterval);
        // canPlay false and the agent "Ava" from the first reply survive every bad reply, and none
        // of them sets an error.
        EXPECT_EQ(stateOf(f.voice), (VoiceState{false, false, false, false, false, "Ava"})) << body;
        EXPECT_EQ(f.voice.error(), "");
    }
}

TEST(VoiceSession, AgentListOnceThenTheStateEvery5s)
{
    test::VoiceFixture f;
    // No HTTP is sent before start, but refresh does look at the microphone.
    f.voice.refresh();  // before start: only the microphone is looked at
    f.micInstalled = true;
    f.voice.refresh();
    f.settle();
    EXPECT_TRUE(f.voice.virtualMic());
    // Both refreshes happened before start, and neither of them made a request.
    EXPECT_TRUE(f.http->requests().empty());

    // The first offered id, "a", becomes the choice because nothing was chosen before.
    f.offerAgents(R"({"enabled":true,"agents":[{"id":"a","name":"Ava"},{"id":"b","name":"Bo"}]})");
    f.script("GET", "/voice", "{}");
    f.start();
    EXPECT_TRUE(f.voice.enabled());
    EXPECT_EQ(f.voice.agentId(), "a");
    // The state is read once at start. The next read comes exactly 5000 ms later and not at 4999
    // ms.
    EXPECT_EQ(f.requestsTo(f.live("/voice")), 1u);
    f.time->advance(Millis(4999));
    EXPECT_EQ(f.requestsTo(f.live("/voice")), 1u);
    f.time->advance(Millis(1));
    EXPECT_EQ(f.requestsTo(f.live("/voice")), 2u);
    // The agent list is read only at start, not on every poll.
    EXPECT_EQ(f.requestsTo(f.site("/api/me/voice-agents")), 1u);

    // A new start: one loop, the list read again, a still-offered choice kept, else the first.
    f.voice.setAgentId("b");
    f.voice.start(f.provider());
    f.voice.start(f.provider());
    f.settle();
    // "b" is still in the offered list, so the earlier choice survives the restart.
    EXPECT_EQ(f.voice.agentId(), "b");
    f.http->clearRequests();
    // A single request in one interval shows that the two starts left only one polling loop
    // running.
    f.time->advance(Millis(5000));
    EXPECT_EQ(f.requestsTo(f.live("/voice")), 1u);
    // This list no longer offers "b", so the first id, "c", is taken. enabled follows the reply's
    // false.
    f.offerAgents(R"({"enabled":false,"agents":[{"id":"c"}]})");
    f.start();
    EXPECT_EQ(f.voice.agentId(), "c");
    EXPECT_FALSE(f.voice.enabled());
    // An empty list leaves no choice, so agentId becomes empty rather than keeping "c".
    f.offerAgents(R"({"enabled":true,"agents":[]})");
    f.start();
    EXPECT_EQ(f.voice.agentId(), "");

    // No answer keeps the list; cancelled, the loop sends nothing more.
    f.forgetKey();
    f.start();
    EXPECT_EQ(f.voice.agentId(), "");
    f.voice.cancelPoll();
    f.http->clearRequests();
    // A full minute passes after cancelPoll with no request at all, so the loop is stopped and not
    // just delayed.
    f.time->advance(Millis(60000));
    EXPECT_TRUE(f.http->requests().empty());
}

TEST(VoiceSession, SpeechMarkersCountOnlyWhileAnAgentIsActive)
{
    test::VoiceFixture f;
    // Before start no agent is active, so the marker is ignored.
    f.voice.say("start");
    EXPECT_FALSE(f.voice.speaking());
    f.script("GET", "/voice", R"({"active":true,"agent":{"name":"Ava"}})");
    f.start();
    f.voice.say("start");
    EXPECT_TRUE(f.voice.speaking());
    // Only the exact lowercase "start" turns speaking on. "Start" turns it off, just as "end" does
    // below.
    f.voice.say("Start");
    EXPECT_FALSE(f.voice.speaking());
    f.voice.say("start");
    f.voice.say("end");
    EXPECT_FALSE(f.voice.speaking());
}

TEST(VoiceSession, AddAndRemoveOneAtATime)
{
    test::VoiceFixture f;
    // Before start the action sends nothing and the session never becomes busy.
    f.voice.act("POST", Json::Value{{"agentId", "a"}});
    EXPECT_FALSE(f.voice.busy());  // before start
    f.script("GET", "/voice", "{}");
    f.start();
    f.http->clearRequests();
    f.http->holdReplies(true);

    f.voice.act("POST", Json::Value{{"agentId", "a"}});
    EXPECT_TRUE(f.voice.busy());
    // While an action is in flight a second one is dropped, which leaves one pending request
    // carrying the POST body.
    f.voice.act("DELETE", std::nullopt);  // ignored while busy
    ASSERT_EQ(f.http->pendingCount(), 1u);
    EXPECT_EQ(f.lastBody(), (Json::Value{{"agentId", "a"}}));
    EXPECT_EQ(f.sent().back(), "POST " + f.live("/voice"));
    // The error text is the reply body with its trailing newline trimmed.
    f.http->answer(HttpResponse{403, "Voice agents need a plan.\n"});
    f.settle();
    EXPECT_EQ(f.voice.error(), "Voice agents need a plan.");
    // The session stays busy after the failed reply, because a state read follows the action. busy
    // clears only once that read answers.
    EXPECT_TRUE(f.voice.busy());
    f.http->answer(HttpResponse{200, R"({"active":true,"agent":{"name":"Ava"}})"});
    f.settle();
    EXPECT_FALSE(f.voice.busy());
    EXPECT_EQ(f.voice.active(), "Ava");
    EXPECT_EQ(f.voice.error(), "Voice agents need a plan.");  // a refresh keeps it

    // Starting a new action clears the previous error.
    f.voice.act("DELETE", std::nullopt);
    EXPECT_EQ(f.voice.error(), "");
    EXPECT_EQ(f.sent().back(), "DELETE " + f.live("/voice"));
    // A DELETE carries no body at all, not even an empty object.
    EXPECT_FALSE(f.http->requests().back().body);
    // A transport failure's text becomes the error. The state read that follows still has to be
    // answered before busy clears.
    f.http->answer(TransportError{"Network is unreachable"});
    f.settle();
    f.http->answer(HttpResponse{200, "{}"});
    f.settle();
    EXPECT_EQ(f.voice.error(), "Network is unreachable");
    EXPECT_FALSE(f.voice.busy());
}

TEST(VoiceSession, AskingTheBotToLeave)
{
    test::VoiceFixture f;
    // Before start, removeBot neither sends a request nor sets leaving.
    f.voice.removeBot();
    EXPECT_FALSE(f.voice.leaving());  // before start
    f.script("GET", "/voice", R"({"removableBot":true,"sameCallAsBot":{}})");
    f.start();

    f.script("POST", "/bot/leave", "");
    f.voice.removeBot();
    EXPECT_TRUE(f.voice.leaving());
    // The leave request sends an empty JSON object as its body.
    EXPECT_EQ(f.lastBody(), Json::Value::object());
    f.settle();
    // leaving lasts until a poll stops reporting a removable bot, not merely until the leave reply
    // arrives.
    EXPECT_TRUE(f.voice.leaving());  // the site still reports the bot
    f.http->clearRequests();
    // While leaving, a repeated removeBot sends nothing.
    f.voice.removeBot();
    EXPECT_TRUE(f.http->requests().empty());

    f.script("GET", "/voice", R"({"sameCallAsBot":{}})");
    f.time->advance(VoiceSession::kPollInterval);
    // The bot is no longer removable, so leaving ends. sameCall follows the object independently.
    EXPECT_FALSE(f.voice.leaving());
    EXPECT_FALSE(f.voice.removable());
    EXPECT_TRUE(f.voice.sameCall());

    f.script("GET", "/voice", R"({"removableBot":true})");
    f.time->advance(VoiceSession::kPollInterval);
    // A 410 reply ends leaving at once, and its body becomes the error.
    f.script("POST", "/bot/leave", "Already gone.", 410);
    f.voice.removeBot();
    f.settle();
    EXPECT_FALSE(f.voice.leaving());
    EXPECT_EQ(f.voice.error(), "Already gone.");
}

TEST(VoiceSession, StateAnsweredAfterTheLoopWasCancelledIsDropped)
{
    test::VoiceFixture f;
    f.state("{}");
    f.http->holdReplies(true);
    // The poll is held, so its reply can arrive after the loop is cancelled.
    f.time->advance(VoiceSession::kPollInterval);
    ASSERT_EQ(f.http->pendingCount(), 1u);
    f.voice.cancelPoll();
    f.http->answer(HttpResponse{200, R"({"active":true,"sameCallAsBot":{},"removableBot":true})"});
    f.settle();
    // None of the fields in the late reply was applied, so a cancelled loop cannot overwrite the
    // state.
    EXPECT_FALSE(f.voice.active());
    EXPECT_FALSE(f.voice.sameCall());
    EXPECT_FALSE(f.voice.removable());
}
