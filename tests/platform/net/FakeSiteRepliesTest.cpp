/*
 * Drives the FakeSite server through the real QtHttpClient to check how it answers. It covers held
 * replies let go in an order the test picks, replies computed from the request body, and store
 * endpoints whose answers the app's record parsers accept, with saves read back. The fixture sends
 * each request under a label and files each result in a map and an arrival list, both guarded by a
 * mutex. body waits for a label's result and returns its 2xx body.
 */
#include "platform/net/qt/QtHttpClient.h"
#include "site/Display.h"
#include "store/records/AfterMeeting.h"
#include "store/records/ConnServer.h"
#include "store/records/RouterPace.h"
#include "store/records/SetupInfo.h"
#include "store/records/TavikPrefs.h"
#include "support/FakeSite.h"
#include "support/FakeSiteSessionStore.h"
#include "support/TestToken.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using namespace norvex;
using norvex::test::kToken;
using test::FakeSite;
using Reply = FakeSite::Reply;

namespace {

// Sends requests to the fake site through the real client and keeps the answers by label, in the
// order they arrive.
class FakeSiteRepliesTest : public ::testing::Test {
protected:
    // Sends a JSON request for method and path to the site's origin. The callback files the result
    // under label and notes the arrival order; a second result under the same label would replace
    // the first.
    void send(const std::string& label, const std::string& method, const std::string& path,
              std::optional<std::string> body = std::nullopt)
    {
        HttpRequest request;
        request.method = method;
        request.url = site.origin() + path;
        request.headers = {{"Content-Type", "application/json"}};
        request.body = std::move(body);
        http.send(std::move(request), [this, label](HttpResult result) {
            std::lock_guard<std::mutex> guard(mutex);
            order.push_back(label);
            answers[label] = std::move(result);
        });
    }
    // The answer's body, after waiting for it; "" with a failure when it does not come with 2xx.
    std::string body(const std::string& label)
    {
        const bool came = FakeSite::waitUntil([&] {
            std::lock_guard<std::mutex> guard(mutex);
            return answers.contains(label);
        });
        std::lock_guard<std::mutex> guard(mutex);
        // answers[label] is reached only when came is true, so operator[] never adds an empty
        // entry here.
        const auto* response = came ? std::get_if<HttpResponse>(&answers[label]) : nullptr;
        // status / 100 != 2 turns down any status outside 200 to 299; for example, 404 gives 4.
        if (!response || response->status / 100 != 2) {
            ADD_FAILURE() << label << (response ? " answered " + std::to_string(response->status) : " not answered");
            return "";
        }
        return response->body;
    }
    std::string exchange(const std::string& method, const std::string& path, std::optional<std::string> body = {})
    {
        // The running count makes each label unique, as in "GET /api/me #3", so repeated calls to
        // one path do not overwrite each other in answers.
        const std::string label = method + " " + path + " #" + std::to_string(++sent);
        send(label, method, path, std::move(body));
        return this->body(label);
    }
    std::vector<std::string> arrivalOrder()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return order;
    }

    // site is declared before http, so http is destroyed first while the site is still up; mutex
    // guards answers and order, which the callbacks write.
    FakeSite site;
    QtHttpClient http;
    std::mutex mutex;
    std::map<std::string, HttpResult> answers;
    std::vector<std::string> order;
    int sent = 0;
};

}  // namespace

TEST_F(FakeSiteRepliesTest, HeldRepliesLeaveInTheOrderTheTestReleasesThem)
{
    site.reply("GET", "/api/slow", Reply::json(R"({"n":1})"));
    site.reply("GET", "/api/slow", Reply::json(R"({"n":2})"));
    site.hold("GET", "/api/slow");
    send("first", "GET", "/api/slow");
    // Waiting until the first request is held before sending the others makes held[0] the first
    // request.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.held().size() == 1; }));
    send("second", "GET", "/api/slow");
    send("third", "GET", "/api/slow");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.held("GET", "/api/slow").size() == 3; }));
    const std::vector<FakeSite::Held> held = site.held();

    // Releasing held[2] first lets the third request finish before the other two.
    site.release(held[2].id);
    EXPECT_EQ(body("third"), R"({"n":2})");
    // A reply given to release answers in place of the queued one.
    site.release(held[0].id, Reply::json(R"({"n":"given"})"));
    EXPECT_EQ(body("first"), R"({"n":"given"})");
    site.release(held[0].id);  // already answered: nothing happens
    site.release(held[1].id);
    EXPECT_EQ(body("second"), R"({"n":2})");
    // Answers arrive in release order, not in the order the requests were sent.
    EXPECT_EQ(arrivalOrder(), (std::vector<std::string>{"third", "first", "second"}));
    EXPECT_TRUE(site.held().empty());
}

TEST_F(FakeSiteRepliesTest, ComputedRepliesAnswerWhatWasAsked)
{
    const std::string runs = "/api/runs/" + kToken;
    site.reply("PUT", runs + "/agents", Reply::json(R"({"agents":[]})"));
    // The respond handler computes the answer from the request body; for a body that is not JSON,
    // the fixed reply above is what comes back.
    site.respond("PUT", runs + "/agents", test::agentsSavedReply);
    site.respond("POST", runs + "/translate", test::translatedReply);

    const auto saved = Json::parse(
        exchange("PUT", runs + "/agents",
                 R"({"agents":[{"id":"agent-1","name":"A"},{"name":"B","web":true},{"id":"tavik"},{"name":"C"}]})"));
    ASSERT_TRUE(saved);
    // Agents without an id get the next agent-N number: B becomes agent-2 after agent-1, tavik
    // keeps its own id, and C becomes agent-3.
    EXPECT_EQ(*saved, R"({"agents":[{"id":"agent-1","name":"A"},{"id":"agent-2","name":"B","web":true},
                                   {"id":"tavik"},{"id":"agent-3","name":"C"}]})"_json);
    EXPECT_EQ(exchange("PUT", runs + "/agents", "not json"), R"({"agents":[]})");

    // Each turn number in turns maps to a text made from lang and that number.
    EXPECT_EQ(Json::parse(exchange("POST", runs + "/translate", R"({"lang":"de","turns":[3,12]})")),
              R"({"translations":{"3":"de: turn 3","12":"de: turn 12"}})"_json);
}

TEST_F(FakeSiteRepliesTest, TheProgramAnswersEveryStoreEndpoint)
{
    // serveSessionStore sets up the routes below on the site for this token.
    test::serveSessionStore(site, kToken);
    const std::string live = "/api/live/" + kToken;
    const std::string runs = "/api/runs/" + kToken;
    // object records a failure when text is not a JSON object and then returns an empty object, so
    // the later lookups still run.
    const auto object = [](const std::string& text) {
        auto parsed = Json::parse(text);
        EXPECT_TRUE(parsed && parsed->is_object()) << text;
        return parsed && parsed->is_object() ? *parsed : Json::Value::object();
    };

    const Json::Value me = object(exchange("GET", "/api/me"));
    EXPECT_TRUE(TavikPrefs::fromJson(&me));
    ASSERT_TRUE(RouterPace::fromJson(&me));
    EXPECT_FALSE(RouterPace::fromJson(&me)->choices().empty());
    ASSERT_TRUE(AfterMeeting::fromJson(&me));
    EXPECT_FALSE(AfterMeeting::fromJson(&me)->servers.empty());
    EXPECT_FALSE(SetupInfo::fromJson(object(exchange("GET", "/api/agents"))).starters.empty());
    const Json::Value connected = object(exchange("GET", "/api/me/connected"));
    EXPECT_FALSE(connectedServers(&connected).empty());
    EXPECT_FALSE(Json::objects(Json::at(object(exchange("GET", runs + "/agents")), "agents")).empty());
    EXPECT_TRUE(Json::at(object(exchange("GET", runs + "/meeting")), "meeting"));
    EXPECT_FALSE(Json::objects(Json::at(object(exchange("GET", runs + "/translate")), "languages")).empty());
    EXPECT_TRUE(Json::at(object(exchange("POST", "/api/agents/design", R"({"text":"Watch the budget"})")), "agent"));
    EXPECT_TRUE(Display::decode(exchange("GET", "/r/" + kToken + "/displays/d1/2.json")));

    const Json::Value board = object(exchange("POST", runs + "/board", "{}"));
    // The board made by POST is the one GET returns, and its token names the share route.
    EXPECT_EQ(object(exchange("GET", runs + "/board")), board);
    const std::string share = "/api/board/" + Json::str(Json::at(board, "token")) + "/share";
    EXPECT_TRUE(Json::isTrue(Json::at(object(exchange("GET", share)), "on")));
    // These actions need only answer with a JSON object.
    for (const char* action : {"/tavik/mode", "/tavik/stop", "/notify", "/save"})
        object(exchange("POST", live + action, "{}"));
    object(exchange("GET", runs + "/doc"));
    object(exchange("PUT", "/api/me/recording", R"({"audio":true})"));

    // Saves are kept: what the account reads back is what was saved.
    const struct {
        const char* path;
        const char* body;
    } saves[] = {
        {"/tavik", R"({"on":false})"},
        {"/tavik-voice", R"({"on":true})"},
        {"/tavik-live", R"({"on":false})"},
        {"/tavik-call-tools", R"({"who":"named","people":["Ana","Bo"]})"},
        {"/tavik-stop-by", R"({"who":"everyone"})"},
        {"/tavik-quiet-by", R"({"who":"everyone"})"},
        {"/tavik-leave-by", R"({"who":"everyone"})"},
        {"/tavik-avatar", R"({"style":"hal"})"},
    };
    for (const auto& save : saves) object(exchange("PUT", std::string("/api/me") + save.path, save.body));
    // The saved sec of 15 comes back together with the bounds 10 and 120.
    EXPECT_EQ(object(exchange("PUT", "/api/me/router", R"({"sec":15})")),
              R"({"router":{"sec":15,"minSec":10,"maxSec":120}})"_json);
    const Json::Value delivery = object(exchange("PUT", "/api/me/after-meeting", R"({"emailGuests":true})"));
    EXPECT_TRUE(AfterMeeting::fromJson(&delivery)->emailGuests);

    const Json::Value after = object(exchange("GET", "/api/me"));
    // The expected prefs are built from the saved values above, with the people list joined as
    // "Ana, Bo".
    TavikPrefs expected{false, true, false, "hal", "named", "everyone", "everyone", "everyone", "Ana, Bo"};
    EXPECT_EQ(TavikPrefs::fromJson(&after), expected);
    EXPECT_EQ(RouterPace::fromJson(&after)->sec, 15);
    EXPECT_TRUE(AfterMeeting::fromJson(&after)->emailGuests);

    // Saving an agents list replaces the whole list: GET returns exactly the one saved entry.
    object(exchange("PUT", runs + "/agents", R"({"agents":[{"id":"tavik","name":"Tavik"}]})"));
    EXPECT_EQ(object(exchange("GET", runs + "/agents")), R"({"agents":[{"id":"tavik","name":"Tavik"}]})"_json);
}
