/*
 * Tests the meeting-link check and VoiceAgentModel, which lists the account's voice agents, sends
 * a bot to a meeting, follows the dispatch status every 3 s until it joins or fails, then follows
 * the joined bot's voice state every kVoiceInterval. BotFixture gives each case a stored device
 * key, a fake clipboard and fake defaults, plus helpers that script site answers and send with a
 * valid link. Phases run from form through sending, queued and sent to joined or failed. Reset, a
 * new send and cancelPoll decide which late answers are dropped, and open decides when following
 * resumes.
 */
#include "SiteFixture.h"
#include "assistant/MeetingLink.h"
#include "assistant/VoiceAgentModel.h"

#include <gtest/gtest.h>

using namespace norvex;
using Phase = VoiceAgentModel::Phase;
using Kind = VoiceAgentModel::Phase::Kind;

namespace {

struct BotFixture : test::SiteFixture {
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
    std::shared_ptr<test::FakeDefaults> defaults = std::make_shared<test::FakeDefaults>();
    std::unique_ptr<VoiceAgentModel> model = std::make_unique<VoiceAgentModel>(connection, main, clipboard, defaults);

    // With the key stored, requests carry Authorization and open asks for the agent list.
    BotFixture() { storeKey("device-key"); }

    void script(const std::string& method, const std::string& path, const std::string& json, int status = 200)
    {
        http->replyFromNow(method, site(path), HttpResponse{status, json});
    }
    void open()
    {
        model->open();
        settle();
    }
    // Sends with a good link and lets the dispatch reply with `reply`.
    void dispatch(const std::string& reply, int status = 200)
    {
        script("POST", "/api/bot/send", reply, status);
        model->setLink("https://meet.google.com/abc-defg-hij");
        model->send(true);
        settle();
    }
    // Sends with a good link while the site holds its answers.
    void sendHeld()
    {
        http->holdReplies(true);
        model->setLink("https://meet.google.com/x");
        model->send(false);
    }
    // Counts exact URL matches only, so other addresses that merely contain the path are not
    // counted.
    size_t requestsTo(const std::string& path) const
    {
        size_t n = 0;
        for (const auto& request : http->requests()) n += request.url == site(path);
        return n;
    }
};

}  // namespace

TEST(MeetingLink, AcceptsTheFourMeetingHostsAnywhereAfterTheScheme)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"https://meet.google.com/abc-defg-hij", true},
        {"HTTPS://ACME.ZOOM.US/j/123?pwd=x", true},
        {"http://zoom.us/j/1", true},
        {"https://teams.microsoft.com/l/meetup-join/19%3a", true},
        {"https://teams.live.com/meet/123", true},
        {"https://example.com/redirect?to=teams.microsoft.com", true},
        {"https://meet.google.com", true},
        {"ftp://meet.google.com/abc", false},
        {"https://meet.google.com/abc and more words", false},
        {" https://meet.google.com/abc", false},
        {"https://meet.google.com/abc\n", false},
        {"https://meetXgoogle.com/abc", false},
        {"https://zoom.com/j/1", false},
        {"meet.google.com/abc", false},
        {"https://", false},
        {"", false},
    };
    // Accepted: http or https in any case, with a known host anywhere after the scheme, even in a
    // query or with no path. Refused: other schemes, spaces or surrounding whitespace, look-alike
    // hosts, other domains, no scheme, an empty host or empty text.
    for (const auto& c : cases) EXPECT_EQ(isMeetingLink(c.text), c.accepted) << c.text;
}

TEST(VoiceAgentModel, FetchReadsTheAccountsVoiceAgents)
{
    // Trace: id 7 becomes "7" and entries without a usable id are dropped; a non-object in the
    // list empties it; missing or non-boolean "enabled" gives false; "agents" that is not an array
    // gives none; an array reply or bad JSON gives nothing.
    const struct {
        std::string reply;
        std::optional<VoiceAgentList> expected;
    } cases[] = {
        {R"({"enabled":true,"agents":[{"id":7,"name":"Ava"},{"name":"no id"},{"id":"","name":"empty"}]})",
         VoiceAgentList{true, {{"7", "Ava"}}}},
        {R"({"enabled":true,"agents":[{"id":"a","name":"A"},3]})", VoiceAgentList{true, {}}},
        {R"({"agents":[{"id":"a"}]})", VoiceAgentList{false, {{"a", ""}}}},
        {R"({"enabled":"yes","agents":{}})", VoiceAgentList{false, {}}},
        {R"([{"id":"a"}])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        test::SiteFixture f;
        f.storeKey("k");
        f.http->replyFromNow("GET", f.site("/api/me/voice-agents"), HttpResponse{200, c.reply});
        // The double optional tells "callback never called" apart from "called with nothing".
        std::optional<std::optional<VoiceAgentList>> got;
        VoiceAgentModel::fetch(f.connection, f.main, [&](std::optional<VoiceAgentList> list) { got = list; });
        f.settle();
        ASSERT_TRUE(got) << c.reply;
        EXPECT_EQ(*got, c.expected) << c.reply;
        // The key is sent as a Bearer Authorization header.
        EXPECT_EQ(test::FakeHttpClient::header(f.http->requests().at(0), "Authorization"), "Bearer k");
    }

    // No device key: nothing, and nothing is sent.
    test::SiteFixture f;
    std::optional<std::optional<VoiceAgentList>> got;
    VoiceAgentModel::fetch(f.connection, f.main, [&](std::optional<VoiceAgentList> list) { got = list; });
    f.settle();
    ASSERT_TRUE(got);
    EXPECT_FALSE(*got);
    EXPECT_TRUE(f.http->requests().empty());
}

TEST(VoiceAgentModel, OpenRefillsTheLinkAndKeepsAListedAgent)
{
    const std::string meeting = "https://acme.zoom.us/j/1";
    // In the form phase a meeting link on the clipboard, trimmed, replaces even a typed link;
    // otherwise an empty link takes the saved "voiceLastLink" and a typed one stays. In the failed
    // phase only an empty link is filled.
    const struct {
        Kind phase;
        std::string link;
        std::optional<std::string> pasted;
        std::optional<std::string> lastLink;
        std::string expected;
    } cases[] = {
        {Kind::form, "", "  HTTPS://acme.zoom.us/j/1 \n", std::nullopt, "HTTPS://acme.zoom.us/j/1"},
        {Kind::form, "typed", meeting, std::nullopt, meeting},
        {Kind::form, "typed", "some words", "https://zoom.us/j/9", "typed"},
        {Kind::form, "", "some words", "https://zoom.us/j/9", "https://zoom.us/j/9"},
        {Kind::form, "", std::nullopt, std::nullopt, ""},
        {Kind::failed, "typed", meeting, std::nullopt, "typed"},
        {Kind::failed, "", meeting, std::nullopt, meeting},
    };
    for (const auto& c : cases) {
        BotFixture f;
        // Sending with the empty link fails at once, which is how the failed cases reach that
        // phase.
        if (c.phase == Kind::failed) f.model->send(false);  // an empty link fails
        ASSERT_EQ(f.model->phase().kind, c.phase);
        f.model->setLink(c.link);
        f.clipboard->plainText = c.pasted;
        if (c.lastLink) f.defaults->set("voiceLastLink", *c.lastLink);
        f.open();
        EXPECT_EQ(f.model->link(), c.expected) << c.link << " / " << c.pasted.value_or("-");
    }

    // The first listed agent is chosen when none is set; a choice still listed is kept; one no
    // longer listed is replaced by the first; an empty list clears it.
    BotFixture f;
    f.script("GET", "/api/me/voice-agents",
             R"({"enabled":true,"agents":[{"id":"a","name":"A"},{"id":"b","name":"B"}]})");
    f.open();
    EXPECT_EQ(f.model->agentId(), "a");
    f.model->setAgentId("b");
    f.open();
    EXPECT_EQ(f.model->agentId(), "b");
    f.script("GET", "/api/me/voice-agents", R"({"enabled":true,"agents":[{"id":"c","name":"C"}]})");
    f.open();
    EXPECT_EQ(f.model->agentId(), "c");
    f.script("GET", "/api/me/voice-agents", R"({"enabled":true,"agents":[]})");
    f.open();
    EXPECT_EQ(f.model->agentId(), "");
    // No answer keeps what was there.
    f.script("GET", "/api/me/voice-agents", R"({"enabled":true,"agents":[{"id":"d"}]})", 500);
    f.open();
    EXPECT_TRUE(f.model->agents().empty());
}

TEST(VoiceAgentModel, SendBuildsTheDispatchOnlyForAMeetingLink)
{
    BotFixture f;
    // A link that is not a meeting link fails before any request, and is not saved as the last
    // link.
    f.model->setLink("https://example.com/call");
    f.model->send(true);
    EXPECT_EQ(f.model->phase(), Phase::failed("Paste a Google Meet, Zoom or Teams link."));
    EXPECT_TRUE(f.http->requests().empty());
    EXPECT_FALSE(f.defaults->value("voiceLastLink"));

    const struct {
        std::string title;
        std::string agentId;
        bool voice;
        Json::Value body;
    } cases[] = {
        {"  Weekly  ",
         "a",
         true,
         {{"meetingUrl", "https://meet.google.com/x"}, {"title", "Weekly"}, {"voiceAgentId", "a"}}},
        {" \n ", " a ", true, {{"meetingUrl", "https://meet.google.com/x"}, {"voiceAgentId", " a "}}},
        {"", "a", false, {{"meetingUrl", "https://meet.google.com/x"}}},
        {"", "", true, {{"meetingUrl", "https://meet.google.com/x"}}},
    };
    // The link is sent trimmed; the title is trimmed and left out when blank; voiceAgentId is sent
    // only when voice is asked for and the id is non-empty, untrimmed.
    for (const auto& c : cases) {
        f.model->setLink("  https://meet.google.com/x\n");
        f.model->setTitle(c.title);
        f.model->setAgentId(c.agentId);
        f.model->send(c.voice);
        EXPECT_EQ(f.model->phase().kind, Kind::sending);
        EXPECT_EQ(f.lastBody(), c.body);
        EXPECT_EQ(f.sent().back(), "POST " + f.site("/api/bot/send"));
    }
    // The trimmed link is saved as the last link once a send goes out.
    EXPECT_EQ(f.defaults->text("voiceLastLink"), "https://meet.google.com/x");
}

TEST(VoiceAgentModel, FollowsTheDispatchThroughItsPhases)
{
    const struct {
        std::string name;
        std::string dispatchReply;
        int dispatchStatus;
        std::vector<std::pair<int, std::string>> statuses;  // one per 3 s round
        std::vector<Phase> phases;                          // after the dispatch, then after each round
    } cases[] = {
        {"no id", R"({"ok":true})", 200, {}, {Phase::failed("The site did not say where the bot went.")}},
        {"empty id", R"({"id":""})", 200, {}, {Phase::failed("The site did not say where the bot went.")}},
        {"array", R"([{"id":"1"}])", 200, {}, {Phase::failed("The site did not say where the bot went.")}},
        {"refused", "No bots left today.\n", 429, {}, {Phase::failed("No bots left today.")}},
        {"html", "<html>oops</html>", 502, {}, {Phase::failed("The site answered 502.")}},
        {"waits then joins",
         R"({"id":42})",
         200,
         {{200, R"({"status":"queued"})"},
          {200, R"({"status":"sent"})"},
          {200, R"({"status":"whatever"})"},
          {200, R"({"status":"sent"})"},
          {200, R"({"status":"joined","token":"t1","url":"https://x.example/r/t1"})"}},
         {{Kind::queued, {}},
          {Kind::queued, {}},
          {Kind::sent, {}},
          {Kind::sent, {}},
          {Kind::sent, {}},
          {Kind::joined, {}}}},
        {"bot failed",
         R"({"id":"d"})",
         200,
         {{200, R"({"status":"failed"})"}},
         {{Kind::queued, {}}, Phase::failed("The bot could not join.")}},
        {"bot failed with reason",
         R"({"id":"d"})",
         200,
         {{200, R"({"status":"failed","error":"Locked room."})"}},
         {{Kind::queued, {}}, Phase::failed("Locked room.")}},
        {"status refused",
         R"({"id":"d"})",
         200,
         {{404, "Unknown dispatch."}},
         {{Kind::queued, {}}, Phase::failed("Unknown dispatch.")}},
        {"unreadable status keeps waiting",
         R"({"id":"d"})",
         200,
         {{200, "[]"}},
         {{Kind::queued, {}}, {Kind::queued, {}}}},
    };
    // Trace: a dispatch needs a non-empty "id" in an object, else it fails; a refusal shows its
    // trimmed body, and an HTML body shows only the status code. Status "queued" and "sent" set
    // the phase, an unknown status keeps the previous one, "failed" uses "error" or a default
    // text, a refused status shows its body, and an unreadable one keeps waiting.
    for (const auto& c : cases) {
        BotFixture f;
        f.dispatch(c.dispatchReply, c.dispatchStatus);
        ASSERT_EQ(f.model->phase(), c.phases.at(0)) << c.name;
        // The dispatch id as text, used to build the status address; it is empty for dispatches
        // that failed, which script no rounds.
        const std::string id = Json::str(Json::at(Json::parse(c.dispatchReply).value_or(Json::Value()), "id"));
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            f.script("GET", "/api/bot/send/" + id, c.statuses[i].second, c.statuses[i].first);
            // Each status request goes out exactly 3000 ms after the previous round; one
            // millisecond short, the count is unchanged.
            f.time->advance(Millis(2999));
            EXPECT_EQ(f.requestsTo("/api/bot/send/" + id), i) << c.name;
            f.time->advance(Millis(1));
            EXPECT_EQ(f.requestsTo("/api/bot/send/" + id), i + 1) << c.name;
            EXPECT_EQ(f.model->phase(), c.phases.at(i + 1)) << c.name << " round " << i;
        }
        // After an end, nothing more is asked about the dispatch.
        if (f.model->phase().kind == Kind::failed || f.model->phase().kind == Kind::joined) {
            const size_t before = f.requestsTo("/api/bot/send/" + id);
            f.time->advance(Millis(30000));
            EXPECT_EQ(f.requestsTo("/api/bot/send/" + id), before) << c.name;
        }
    }
}

TEST(VoiceAgentModel, JoinedBotVoiceStateIsFollowedEvery5s)
{
    BotFixture f;
    f.dispatch(R"({"id":"d"})");
    // A joined answer with a non-web address keeps the token but no session address.
    f.script("GET", "/api/bot/send/d", R"j({"status":"joined","token":"t1","url":"javascript:alert(1)"})j");
    f.script("GET", "/api/live/t1/voice", R"({"active":true,"agent":{"name":"Ava"}})");
    f.time->advance(Millis(3000));
    EXPECT_EQ(f.model->phase().kind, Kind::joined);
    EXPECT_EQ(f.model->token(), "t1");
    EXPECT_FALSE(f.model->sessionURL());  // only web pages are kept
    EXPECT_EQ(f.model->active(), "Ava");
    // The voice state is asked for at once on joining, not after the first interval.
    EXPECT_EQ(f.requestsTo("/api/live/t1/voice"), 1u);

    const struct {
        std::string reply;
        std::optional<std::string> active;
    } replies[] = {
        {R"({"active":true,"agent":"Bo"})", "Bo"},          {R"({"active":true})", ""},
        {R"({"active":true,"agent":{"name":7}})", "7"},     {R"({"active":"true","agent":"Bo"})", std::nullopt},
        {R"({"active":true,"agent":"Cy"})", "Cy"},          {"oops", "Cy"},
        {R"({"active":false,"agent":"Bo"})", std::nullopt},
    };
    // Trace: the agent may be a name or an object with a name, and the number 7 becomes "7";
    // active without an agent gives ""; "active" not exactly true, or false, gives nothing; an
    // unreadable reply keeps "Cy".
    for (const auto& r : replies) {
        f.script("GET", "/api/live/t1/voice", r.reply);
        f.time->advance(VoiceAgentModel::kVoiceInterval);
        EXPECT_EQ(f.model->active(), r.active) << r.reply;
    }

    // Remove: success clears the agent; failure shows and polling goes on.
    f.script("GET", "/api/live/t1/voice", R"({"active":true,"agent":"Bo"})");
    f.time->advance(VoiceAgentModel::kVoiceInterval);
    f.script("DELETE", "/api/live/t1/voice", "");
    // A successful DELETE clears the active agent.
    f.model->remove();
    f.settle();
    EXPECT_FALSE(f.model->active());
    // A refused DELETE moves to failed with the body text, yet voice polling continues.
    f.script("DELETE", "/api/live/t1/voice", "Not yours.", 403);
    f.model->remove();
    f.settle();
    EXPECT_EQ(f.model->phase(), Phase::failed("Not yours."));
    EXPECT_TRUE(f.model->isPolling());

    // Reset: back to the form, fields kept, nothing followed.
    f.model->reset();
    EXPECT_EQ(f.model->phase().kind, Kind::form);
    EXPECT_FALSE(f.model->token());
    EXPECT_FALSE(f.model->active());
    EXPECT_EQ(f.model->link(), "https://meet.google.com/abc-defg-hij");
    const size_t before = f.http->requests().size();
    f.time->advance(Millis(60000));
    EXPECT_EQ(f.http->requests().size(), before);
    // With the token gone, remove sends nothing.
    f.model->remove();
    EXPECT_EQ(f.http->requests().size(), before);
}

TEST(VoiceAgentModel, JoinedWithoutTokenAsksNothingMore)
{
    BotFixture f;
    f.dispatch(R"({"id":"d"})");
    // Joined with an https address but no token: the address is kept, no voice state is polled and
    // remove sends nothing.
    f.script("GET", "/api/bot/send/d", R"({"status":"joined","url":"https://x.example/r/t"})");
    f.time->advance(Millis(3000));
    EXPECT_EQ(f.model->phase().kind, Kind::joined);
    EXPECT_EQ(f.model->sessionURL(), "https://x.example/r/t");
    const size_t before = f.http->requests().size();
    f.time->advance(Millis(60000));
    f.model->remove();
    f.settle();
    EXPECT_EQ(f.http->requests().size(), before);
}

TEST(VoiceAgentModel, ClosingTheWindowPausesFollowingAndOpeningResumesIt)
{
    // Closed while the dispatch request is open: its answer is kept, and the next open follows it.
    BotFixture f;
    f.sendHeld();
    // Closed while the dispatch POST is open: its answer still moves to queued, but no status
    // round runs until the next open.
    f.model->cancelPoll();
    f.http->answer(HttpResponse{200, R"({"id":"d"})"});
    f.settle();
    EXPECT_EQ(f.model->phase().kind, Kind::queued);
    f.time->advance(Millis(30000));
    EXPECT_EQ(f.requestsTo("/api/bot/send/d"), 0u);
    f.http->holdReplies(false);
    f.script("GET", "/api/bot/send/d", R"({"status":"sent"})");
    f.open();
    // Following resumes on open, with the first status request after 3000 ms.
    f.time->advance(Millis(3000));
    EXPECT_EQ(f.model->phase().kind, Kind::sent);

    // Closed while waiting, reopened: followed again. Reopened while the dispatch request is still
    // open: followed once it answers.
    f.model->cancelPoll();
    f.time->advance(Millis(30000));
    EXPECT_EQ(f.requestsTo("/api/bot/send/d"), 1u);
    f.open();
    f.time->advance(Millis(3000));
    EXPECT_EQ(f.requestsTo("/api/bot/send/d"), 2u);

    BotFixture g;
    // Without a key the open asks nothing, so the only pending request afterwards is the status
    // one.
    g.forgetKey();  // so the agent list is not asked for
    g.sendHeld();
    g.model->cancelPoll();
    // Opened again while the dispatch POST is still pending: the status round starts once it
    // answers.
    g.model->open();
    g.settle();
    g.http->answer(HttpResponse{200, R"({"id":"e"})"});
    g.settle();
    g.time->advance(Millis(3000));
    EXPECT_EQ(g.http->pendingCount(), 1u);
    EXPECT_EQ(g.http->requests().back().url, g.site("/api/bot/send/e"));

    // Closed while joined: the voice polling stops, and starts again at once on open.
    BotFixture h;
    h.dispatch(R"({"id":"d"})");
    h.script("GET", "/api/bot/send/d", R"({"status":"joined","token":"t1"})");
    h.script("GET", "/api/live/t1/voice", R"({"active":false})");
    h.time->advance(Millis(3000));
    EXPECT_EQ(h.requestsTo("/api/live/t1/voice"), 1u);
    h.model->cancelPoll();
    h.time->advance(Millis(60000));
    EXPECT_EQ(h.requestsTo("/api/live/t1/voice"), 1u);
    // Opening while joined asks for the voice state at once, not after an interval.
    h.open();
    EXPECT_EQ(h.requestsTo("/api/live/t1/voice"), 2u);
}

TEST(VoiceAgentModel, ResetOrANewSendDropsTheAnswerOfTheOldDispatch)
{
    BotFixture f;
    f.sendHeld();
    // Reset while the dispatch POST is pending: its answer is dropped and the form stays.
    f.model->reset();
    f.http->answer(HttpResponse{200, R"({"id":"old"})"});
    f.settle();
    EXPECT_EQ(f.model->phase().kind, Kind::form);

    // The second send replaces the first, so the first answer's 500 is ignored and the phase stays
    // sending until the second answers.
    f.model->send(false);
    f.model->send(false);
    f.http->answer(HttpResponse{500, "first"});
    f.settle();
    EXPECT_EQ(f.model->phase().kind, Kind::sending);
    f.http->answer(HttpResponse{200, R"({"id":"new"})"});
    f.settle();
    EXPECT_EQ(f.model->phase().kind, Kind::queued);

    // A status answer that comes after a reset is dropped too.
    f.time->advance(Millis(3000));
    ASSERT_EQ(f.http->pendingCount(), 1u);
    // Reset while a status request is pending drops its joined answer, so no token is kept.
    f.model->reset();
    f.http->answer(HttpResponse{200, R"({"status":"joined","token":"t"})"});
    f.settle();
    EXPECT_EQ(f.model->phase().kind, Kind::form);
    EXPECT_FALSE(f.model->token());
}

TEST(VoiceAgentModel, VoiceStateAnsweredAfterAResetOrACloseIsDropped)
{
    // Both reset and cancelPoll must drop a voice answer that arrives after them.
    for (const bool reset : {true, false}) {
        BotFixture f;
        f.dispatch(R"({"id":"d"})");
        f.script("GET", "/api/bot/send/d", R"({"status":"joined","token":"t1"})");
        f.script("GET", "/api/live/t1/voice", R"({"active":false})");
        f.time->advance(Millis(3000));
        ASSERT_EQ(f.model->phase().kind, Kind::joined);

        f.http->holdReplies(true);
        f.time->advance(VoiceAgentModel::kVoiceInterval);
        ASSERT_EQ(f.http->pendingCount(), 1u);
        if (reset) {
            f.model->reset();
        } else {
            f.model->cancelPoll();
        }
        f.http->answer(HttpResponse{200, R"({"active":true,"agent":{"name":"Old"}})"});
        f.settle();
        EXPECT_FALSE(f.model->active()) << (reset ? "reset" : "closed");
    }
}
