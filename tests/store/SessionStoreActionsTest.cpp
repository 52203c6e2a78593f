/*
 * Tests the person's session actions (Tavik mode, stop, notes address, save to account) and the
 * meeting lookups, all against a fake site, a fake clock and a store built by StoreFixture. Most
 * tests hold the fake site's replies so they can inspect each outgoing request first, then answer
 * it by hand and call settle() to deliver the answer before checking the store. The tests cover
 * the success path and also the ordering cases: late refusals, a second trigger while a request is
 * pending, a close during a save, and a store dropped while a request is still pending.
 */
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace norvex;
using test::FakeHttpClient;
using test::SignalCounts;
using test::StoreFixture;

namespace {

// Default account for the fixtures; an owned session starts with this as its saved notes address.
constexpr const char* kAccount = "ann@x.example";

// The four ways a site request ends, and the text the person is shown for each failure.
struct ActionOutcome {
    const char* name;
    HttpResult answer;
    std::string shown;  // "" for success
};

// Covers both failure texts: a refusal body is shown trimmed of its surrounding whitespace, and an
// empty body falls back to naming the status code.
const ActionOutcome kOutcomes[] = {
    {"accepted", HttpResponse{200, "{}"}, ""},
    {"refused with a text", HttpResponse{403, "  Not your session.\n"}, "Not your session."},
    {"failed without a text", HttpResponse{500, ""}, "The site answered 500."},
    {"no answer", TransportError{"timed out", true}, "Could not reach the site."},
};

// By default the session is unowned and holds claim "claim-1"; an owned session gets no claim.
// `owned` counts onOwned calls, so tests can see whether the app was told of the save.
struct ActionFixture : StoreFixture {
    std::shared_ptr<SessionStore> store;
    int owned = 0;

    explicit ActionFixture(bool ownedSession = false, std::optional<std::string> account = std::string(kAccount))
    {
        store =
            make(session(ownedSession, ownedSession ? std::nullopt : std::optional<std::string>("claim-1")), account);
        store->onOwned = [this] { ++owned; };
        // Held replies stay pending until answer(), so each test can look at a request before the
        // store sees its result.
        http->holdReplies(true);
    }
};

}  // namespace

// Crosses every action with every outcome, giving 4 × 4 = 16 runs, each on a fresh fixture so no
// earlier answer leaks in.
TEST(SessionStoreActions, EachActionShowsItsOutcome)
{
    const struct {
        const char* name;
        std::function<void(SessionStore&)> act;
        const char* method;
        std::string path;  // after /api/live/<token>
        Json::Value body;
        // Checks the store after the answer; `shown` is the failure's text or "".
        std::function<void(const SessionStore&, const std::string& shown, const std::string& where)> check;
    } actions[] = {
        {"mode", [](SessionStore& s) { s.setTavikMode("text"); }, "POST", "/tavik/mode", Json::Value{{"mode", "text"}},
         [](const SessionStore& s, const std::string& shown, const std::string& where) {
             // A failed mode change falls back to the "voice" mode the site reported on entry, and
             // only the toast carries the failure.
             EXPECT_EQ(s.tavikMode(), shown.empty() ? "text" : "voice") << where;
             EXPECT_EQ(s.toast(), shown) << where;
         }},
        {"stop", [](SessionStore& s) { s.stopTavik(); }, "POST", "/tavik/stop", Json::Value::object(),
         [](const SessionStore& s, const std::string& shown, const std::string& where) {
             EXPECT_EQ(s.toast(), shown) << where;
             // Stopping never changes the shown mode, whatever the answer.
             EXPECT_EQ(s.tavikMode(), "voice") << where;
         }},
        {"notes address", [](SessionStore& s) { s.setEmail("  bob@x.example\n"); }, "POST", "/notify",
         Json::Value{{"email", "bob@x.example"}},
         [](const SessionStore& s, const std::string& shown, const std::string& where) {
             // The notes address is trimmed before sending; its failure text goes to emailMessage,
             // not the toast, and a failure leaves nothing saved.
             EXPECT_EQ(s.emailSaved(), shown.empty() ? std::optional<std::string>("bob@x.example") : std::nullopt)
                 << where;
             EXPECT_EQ(s.emailMessage(), shown) << where;
             EXPECT_FALSE(s.emailBusy()) << where;
             EXPECT_TRUE(s.emailTouched()) << where;
             EXPECT_EQ(s.toast(), "") << where;
         }},
        {"save to the account", [](SessionStore& s) { s.saveToAccount(); }, "POST", "/save", Json::Value::object(),
         [](const SessionStore& s, const std::string& shown, const std::string& where) {
             // A successful save makes the session owned and drops its claim. A failed one keeps
             // the claim. Either way the saving flag is cleared.
             EXPECT_EQ(s.info().owned, shown.empty()) << where;
             EXPECT_EQ(s.info().claim.has_value(), !shown.empty()) << where;
             EXPECT_EQ(s.toast(), shown.empty() ? "Saved to your account" : shown) << where;
             EXPECT_FALSE(s.saving()) << where;
         }},
    };
    for (const auto& action : actions) {
        for (const ActionOutcome& outcome : kOutcomes) {
            const std::string where = std::string(action.name) + ", " + outcome.name;
            ActionFixture f;
            // Seeds a site-reported mode, so the mode action has an earlier value to restore on
            // failure.
            f.store->take("tavik", R"({"mode":"voice"})");
            action.act(*f.store);
            const std::string address = f.live(action.path);
            const HttpRequest request = f.lastRequest(action.method, address);
            EXPECT_EQ(StoreFixture::bodyOf(request), action.body) << where;
            // The session is unowned, so every action here must prove its claim.
            EXPECT_EQ(FakeHttpClient::header(request, "X-Norvex-Claim-Key"), "claim-1") << where;
            // ASSERT stops this run if the expected request was never sent, rather than checking
            // the state of an action that was never answered.
            ASSERT_TRUE(f.http->answer(action.method, address, outcome.answer)) << where;
            f.settle();
            action.check(*f.store, outcome.shown, where);
        }
    }
}

// Lookups fall at 3 s, 10 s and 60 s after start(); each row checks the count just before and at a
// boundary, e.g. 2999 ms → 0, 3000 ms → 1.
TEST(SessionStoreActions, MeetingIsAskedAtThreeTenAndSixtySecondsAndWhenTheRecordingEnds)
{
    StoreFixture f;
    f.http->reply("GET", f.runs("/meeting"), 200, R"({"meeting":{"title":"Ferry timetable"}})");
    auto store = f.make(f.session());
    store->start();
    const std::pair<Millis, std::size_t> asked[] = {
        {Millis(2999), 0}, {Millis(3000), 1}, {Millis(9999), 1}, {Millis(10000), 2}, {Millis(60000), 3}};
    Millis now{0};
    for (const auto& [at, count] : asked) {
        // Advances by the step from the previous row, e.g. 9999 → 10000 is a 1 ms step that brings
        // the count from 1 to 2.
        f.time->advance(at - now);
        now = at;
        EXPECT_EQ(f.sentTo("/meeting").size(), count) << at.count() << " ms";
    }
    EXPECT_EQ(store->meeting()->title, "Ferry timetable");
    // Ending the recording asks once more, and after that no timer asks again, even 600 s later.
    store->setRecording(SessionStore::Rec::ended);
    f.settle();
    EXPECT_EQ(f.sentTo("/meeting").size(), 4u);
    f.time->advance(Millis(600000));
    EXPECT_EQ(f.sentTo("/meeting").size(), 4u);
}

// After a first lookup shows "Ferry", a second answer replaces it (and fires "window") only in the
// two cases the table marks as published; every other answer keeps the shown meeting.
TEST(SessionStoreActions, MeetingAnswersWithoutAMeetingLeaveTheShownOne)
{
    const struct {
        const char* name;
        HttpResult answer;
        bool published;
    } cases[] = {
        {"the same meeting", HttpResponse{200, R"({"meeting":{"title":"Ferry"}})"}, false},
        {"another meeting", HttpResponse{200, R"({"meeting":{"title":"Berth"}})"}, true},
        {"no meeting", HttpResponse{200, R"({"meeting":null})"}, false},
        {"an empty object", HttpResponse{200, "{}"}, false},
        {"a meeting without a title", HttpResponse{200, R"({"meeting":{"title":""}})"}, false},
        {"not JSON", HttpResponse{200, "<html>"}, false},
        {"invalid UTF-8", HttpResponse{200, "{\"meeting\":{\"title\":\"\xff\"}}"}, true},
        {"a failure", HttpResponse{500, "{}"}, false},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        auto store = f.make(f.session());
        f.http->holdReplies(true);
        // Ending the recording sends the first lookup, and its answer sets "Ferry" as the shown
        // meeting.
        store->setRecording(SessionStore::Rec::ended);
        f.settle();
        f.http->answer("GET", f.runs("/meeting"), HttpResponse{200, R"({"meeting":{"title":"Ferry"}})"});
        f.settle();
        SignalCounts signals(*store);
        // Going back to recording and then ending again sends a second lookup. The counts are
        // cleared afterwards, so only that lookup's answer is counted.
        store->setRecording(SessionStore::Rec::recording);
        store->setRecording(SessionStore::Rec::ended);
        signals.clear();
        f.settle();
        f.http->answer("GET", f.runs("/meeting"), c.answer);
        f.settle();
        EXPECT_EQ(signals["window"], c.published ? 1 : 0) << c.name;
        EXPECT_TRUE(store->meeting()) << c.name;
    }
}

// In demo mode, the store sends no meeting lookup and no translation request for two minutes, yet
// it still has turns to show.
TEST(SessionStoreActions, TheDemoAsksForNoMeeting)
{
    StoreFixture f;
    auto store = f.make(f.session());
    store->loadDemo();
    store->start();
    store->setRecording(SessionStore::Rec::ended);
    f.time->advance(Millis(120000));
    EXPECT_TRUE(f.sentTo("/meeting").empty());
    EXPECT_TRUE(f.sentTo("POST " + f.runs("/translate")).empty());
    EXPECT_FALSE(store->turns().empty());
}

// A refused mode change rolls back only if the mode still shows the refused choice. A newer choice
// by the person, or a mode reported by the site, stays in place. The refusal text is shown in all
// three cases.
TEST(SessionStoreActions, ALateRefusalTakesBackOnlyItsOwnChoiceWhileItStillShows)
{
    const struct {
        const char* name;
        std::function<void(ActionFixture&)> meanwhile;
        std::optional<std::string> after;
    } cases[] = {
        {"nothing else happened", [](ActionFixture&) {}, "voice"},
        {"the person chose again", [](ActionFixture& f) { f.store->setTavikMode("paused"); }, "paused"},
        {"the site reported a mode", [](ActionFixture& f) { f.store->take("tavik", R"({"mode":"text"})"); }, "text"},
    };
    for (const auto& c : cases) {
        ActionFixture f;
        f.store->take("tavik", R"({"mode":"voice"})");
        f.store->setTavikMode("text");
        c.meanwhile(f);
        f.http->answer("POST", f.live("/tavik/mode"), HttpResponse{409, "Busy."});
        f.settle();
        EXPECT_EQ(f.store->tavikMode(), c.after) << c.name;
        EXPECT_EQ(f.store->toast(), "Busy.") << c.name;
    }
}

// An owned session without a claim; the whitespace-only address trims to "", which is sent to
// switch the email off, and emailBusy holds until the answer.
TEST(SessionStoreActions, BlankAddressTurnsTheEmailOff)
{
    ActionFixture f(true);
    EXPECT_EQ(f.store->emailSaved(), kAccount);
    f.store->setEmail(" \t");
    EXPECT_TRUE(f.store->emailBusy());
    EXPECT_EQ(StoreFixture::bodyOf(f.lastRequest("POST", f.live("/notify"))), (Json::Value{{"email", ""}}));
    f.http->answer("POST", f.live("/notify"), HttpResponse{204, ""});
    f.settle();
    EXPECT_EQ(f.store->emailSaved(), std::nullopt);
    EXPECT_EQ(f.store->emailMessage(), "No email will be sent for this session.");
    EXPECT_FALSE(f.store->emailBusy());
}

// Save needs a claim, an account (the empty string counts) and a session not yet owned. A second
// trigger while the first is pending sends nothing more, and after success a further trigger sends
// nothing.
TEST(SessionStoreActions, SaveIsSentOnlyForAClaimedSessionWithAnAccount)
{
    const struct {
        const char* name;
        bool owned;
        std::optional<std::string> claim;
        std::optional<std::string> account;
        bool sent;
    } cases[] = {
        {"no account", false, "claim-1", std::nullopt, false}, {"no claim", false, std::nullopt, kAccount, false},
        {"owned already", true, "claim-1", kAccount, false},   {"browser sessions only", false, "claim-1", "", true},
        {"an account", false, "claim-1", kAccount, true},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        f.http->holdReplies(true);
        auto store = f.make(f.session(c.owned, c.claim), c.account);
        store->saveToAccount();
        store->saveToAccount();  // a second trigger while the first runs
        EXPECT_EQ(f.sentTo("/save").size(), c.sent ? 1u : 0u) << c.name;
        EXPECT_EQ(store->saving(), c.sent) << c.name;
        if (!c.sent) continue;
        f.http->answer("POST", f.live("/save"), HttpResponse{200, "{}"});
        f.settle();
        store->saveToAccount();
        EXPECT_EQ(f.sentTo("/save").size(), 1u) << c.name << ": owned now";
        // Only an address account fills in the notes address, quietly.
        EXPECT_EQ(f.sentTo("/notify").size(), c.account->empty() ? 0u : 1u) << c.name;
    }
}

// After a save with an account, the store sends a quiet request that fills in the account address.
// If the person edits the email before that answer, the answer must not overwrite their choice.
TEST(SessionStoreActions, TheQuietAddressAfterASaveLeavesThePersonsChoice)
{
    for (const bool changedMeanwhile : {false, true}) {
        ActionFixture f;
        f.store->saveToAccount();
        f.http->answer("POST", f.live("/save"), HttpResponse{200, "{}"});
        f.settle();
        // The app hears of the new ownership exactly once.
        EXPECT_EQ(f.owned, 1);
        EXPECT_EQ(f.store->emailMessage(), "") << "the quiet request shows nothing";
        EXPECT_FALSE(f.store->emailBusy());
        if (changedMeanwhile) {
            f.store->setEmailField(kAccount);
            f.store->setEmailSaved(std::nullopt);
            f.store->setEmailTouched();
        }
        f.http->answer("POST", f.live("/notify"), HttpResponse{200, "{}"});
        f.settle();
        EXPECT_EQ(f.store->emailSaved(), changedMeanwhile ? std::nullopt : std::optional<std::string>(kAccount));
    }
}

TEST(SessionStoreActions, NoRequestCarriesTheClaimOnceTheSessionIsSaved)
{
    StoreFixture f;
    auto store = f.make(f.session(), std::string(kAccount));
    // This reply is not held, so the save resolves at the next settle().
    f.http->reply("POST", f.live("/save"), 200, "{}");
    store->start();
    // Before the save, the store's API carries the claim.
    EXPECT_EQ(store->api().claim, "claim-1");
    store->saveToAccount();
    f.settle();
    ASSERT_TRUE(store->info().owned);
    EXPECT_EQ(store->api().claim, std::nullopt);
    f.http->clearRequests();
    store->setTavikMode("text");
    // 70 s of polls and lookups plus the mode change must produce at least five requests, and none
    // of them may carry the claim.
    f.time->advance(Millis(70000));
    const auto requests = f.http->requests();
    ASSERT_GE(requests.size(), 5u) << "the mode, the voice and tile polls and the lookups";
    for (const HttpRequest& request : requests)
        EXPECT_FALSE(FakeHttpClient::hasHeader(request, "X-Norvex-Claim-Key")) << request.url;
}

// A store closed mid-save still records the save on itself, but it does not call onOwned.
TEST(SessionStoreActions, AStoreClosedDuringItsSaveKeepsTheSaveButLeavesTheAppsClaimAlone)
{
    ActionFixture f;
    f.store->saveToAccount();
    f.store->close();
    f.http->answer("POST", f.live("/save"), HttpResponse{200, "{}"});
    f.settle();
    EXPECT_TRUE(f.store->info().owned);
    EXPECT_EQ(f.store->info().claim, std::nullopt);
    EXPECT_EQ(f.owned, 0) << "the app's claim key may belong to the next session by now";
}

// A person's pending action keeps the store alive after its last outside reference goes; once the
// action is answered, the store is released, and later timers and answers find nothing to act on.
TEST(SessionStoreActions, ADroppedStoreFinishesThePersonsActionsAndNothingElse)
{
    ActionFixture f;
    f.store->start();
    f.store->setEmail("bob@x.example");
    std::weak_ptr<SessionStore> weak = f.store;
    // Drops the test's own reference; only the pending request can keep the store alive now.
    f.store.reset();
    EXPECT_FALSE(weak.expired()) << "the person's action keeps the store until it is answered";
    f.http->answer("POST", f.live("/notify"), HttpResponse{200, "{}"});
    f.settle();
    EXPECT_TRUE(weak.expired());
    f.time->advance(Millis(120000));  // lookups and polls of a gone store do nothing
    while (f.http->pendingCount() > 0) f.http->answer(HttpResponse{200, "{}"});
    f.settle();
}
