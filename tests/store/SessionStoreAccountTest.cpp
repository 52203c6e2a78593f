/*
 * Checks how SessionStore reads and writes the account's settings under /api/me: the keep
 * switches, the after-meeting delivery, the router pace and the Tavik settings.
 * AccountSettingsTest builds a claimed session with a device key and an account, answers GET
 * /api/me with kAccountReply by default and records every onPref call, while takeRequests drains
 * the fake client's log. The tests pin down switches that show at once and fall back on failure,
 * which of several overlapping reads is applied, and saves that read the account again.
 */
#include "store/ActionOutcomes.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

// The account as the site returns it: router sec 30 within 10 to 60 and two listed delivery
// servers, which later tests expect to see again after a read.
const char* const kAccountReply = R"({"tavik":true,"tavikVoice":false,"router":{"sec":30,"minSec":10,"maxSec":60},
    "afterMeeting":{"emailGuests":false,"slackServers":[{"id":"T1","name":"One"},{"id":"T2","name":"Two"}]}})";

class AccountSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stored key is the one every request must carry as its bearer token.
        site.storeKey("device-key");
        // Every switch the store reports is kept, so tests can check what was told and in which
        // order.
        store->onPref = [this](Pref pref, bool on) { told.emplace_back(pref, on); };
        site.http->reply("GET", site.site("/api/me"), answered(kAccountReply));
    }
    // The requests since the last call, as "METHOD url body"; each also checked for its keys and time-out.
    std::vector<std::string> takeRequests()
    {
        std::vector<std::string> out;
        for (const HttpRequest& request : site.http->requests()) {
            EXPECT_EQ(FakeHttpClient::header(request, "Authorization"), "Bearer device-key") << request.url;
            EXPECT_FALSE(FakeHttpClient::hasHeader(request, "X-Norvex-Claim-Key")) << request.url;
            EXPECT_EQ(request.timeout, std::chrono::milliseconds(30000)) << request.url;
            // The body is appended after a space only when present, so GET lines end at the URL.
            out.push_back(request.method + " " + request.url + (request.body ? " " + *request.body : ""));
        }
        // Clearing the log means the next call returns only newer requests.
        site.http->clearRequests();
        return out;
    }
    std::string me(const std::string& rest = "") const { return site.site("/api/me" + rest); }

    // Declared before store, since members initialize in declaration order and store is made from
    // site.
    StoreFixture site;
    // A claimed session: the account's settings must still go without the claim.
    std::shared_ptr<SessionStore> store =
        site.make(site.session(false, std::string("claim-key")), std::string("me@mail.example"));
    std::vector<std::pair<Pref, bool>> told;
};

}  // namespace

// setKeep shows the switch at once and sends the key audio or video set to true. An accepted
// answer keeps it and reports it through onPref once; each failure puts it back, reports nothing
// and leaves the failure text as the toast.
TEST_F(AccountSettingsTest, KeepSwitchShowsAtOnceAndFollowsTheAnswer)
{
    std::vector<Outcome> outcomes = failures();
    outcomes.insert(outcomes.begin(), Outcome{"accepted", answered("{}"), ""});
    for (const Pref pref : {Pref::keepAudio, Pref::keepVideo}) {
        for (const Outcome& outcome : outcomes) {
            SCOPED_TRACE(outcome.name);
            const std::string key = pref == Pref::keepAudio ? "audio" : "video";
            site.http->replyFromNow("PUT", me("/recording"), outcome.result);
            told.clear();
            store->setKeep(pref, true);
            EXPECT_TRUE(store->prefs().get(pref));
            site.settle();

            const bool accepted = outcome.failure.empty();
            EXPECT_EQ(takeRequests(), std::vector<std::string>{"PUT " + me("/recording") + " {\"" + key + "\":true}"});
            EXPECT_EQ(store->prefs().get(pref), accepted);
            EXPECT_EQ(told.size(), accepted ? 1u : 0u);
            if (accepted && !told.empty()) {
                EXPECT_EQ(told[0], std::make_pair(pref, true));
            }
            EXPECT_EQ(store->toast(), outcome.failure);
            // Resetting the prefs and letting the toast expire starts each outcome from the same
            // state.
            store->setPrefs(Prefs());
            site.time->advance(SessionStore::kToastLife);
        }
    }
}

// With replies held, two switches and the app's push are pending together; the first refusal takes
// back only keepAudio, leaving the newer keepVideo, keyScreens and version.
TEST_F(AccountSettingsTest, RefusedKeepSwitchTakesBackOnlyItsOwnChange)
{
    site.http->holdReplies(true);
    store->setKeep(Pref::keepAudio, true);
    store->setKeep(Pref::keepVideo, true);
    // The app pushes its state meanwhile.
    Prefs pushed = store->prefs();
    pushed.keyScreens = false;
    pushed.version = "2.0";
    store->setPrefs(pushed);

    site.http->answer(answered("No.", 403));
    site.settle();
    EXPECT_FALSE(store->prefs().keepAudio);
    EXPECT_TRUE(store->prefs().keepVideo) << "the other switch's newer change stands";
    EXPECT_FALSE(store->prefs().keyScreens) << "the app's push stands";
    EXPECT_EQ(store->prefs().version, "2.0");

    // A refusal that comes after the switch was flipped back leaves it where the person put it.
    store->setKeep(Pref::keepVideo, false);
    // This refusal answers the earlier video request; the switch already stands at false, so it
    // stays there, and the accepted false that follows is the only change reported.
    site.http->answer(answered("No.", 403));
    site.settle();
    EXPECT_FALSE(store->prefs().keepVideo);
    site.http->answer(answered("{}"));
    site.settle();
    EXPECT_FALSE(store->prefs().keepVideo);
    EXPECT_EQ(told, (std::vector<std::pair<Pref, bool>>{{Pref::keepVideo, false}}));
}

// Every load sends its own GET /api/me. A reply lacking the records, a body that is not a JSON
// object, a refusal, a 500 or no answer each clear all three records, with no toast.
TEST_F(AccountSettingsTest, LoadsFillTheirRecordOrClearItSilently)
{
    const struct {
        const char* name;
        HttpResult result;
        bool present;
    } cases[] = {
        {"the account's reply", answered(kAccountReply), true},
        {"a reply without the records", answered(R"({"email":"me@mail.example"})"), false},
        {"not JSON", answered("<html>"), false},
        {"not an object", answered("[1]"), false},
        {"refused", answered("Sign in again.", 401), false},
        {"500 without a text", answered("", 500), false},
        {"no answer", TransportError{"timed out", true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from loaded records, so a clearing shows.
        site.http->replyFromNow("GET", me(), answered(kAccountReply));
        store->loadAfterMeeting();
        store->loadRouter();
        store->loadTavik();
        site.settle();
        ASSERT_TRUE(store->afterMeeting() && store->router() && store->tavik());
        takeRequests();

        site.http->replyFromNow("GET", me(), c.result);
        store->loadAfterMeeting();
        store->loadRouter();
        store->loadTavik();
        site.settle();
        EXPECT_EQ(takeRequests(), std::vector<std::string>(3, "GET " + me()));
        EXPECT_EQ(store->afterMeeting().has_value(), c.present);
        EXPECT_EQ(store->router().has_value(), c.present);
        EXPECT_EQ(store->tavik().has_value(), c.present);
        EXPECT_EQ(store->toast(), "");
    }
}

// Without an account a load clears the record at once and sends nothing; an empty account string
// still counts, so the load goes out.
TEST_F(AccountSettingsTest, LoadsNeedAnAccountButAnEmptyOneCounts)
{
    store->loadTavik();
    site.settle();
    ASSERT_TRUE(store->tavik());
    takeRequests();

    store->setAccount(std::nullopt);
    store->loadTavik();
    EXPECT_FALSE(store->tavik()) << "cleared at once";
    site.settle();
    EXPECT_TRUE(takeRequests().empty());

    store->setAccount(std::string());
    store->loadTavik();
    site.settle();
    EXPECT_EQ(takeRequests(), std::vector<std::string>{"GET " + me()});
    EXPECT_TRUE(store->tavik());
}

// Each record keeps its own latest read: the older tavik read answers last and is dropped, while
// the router read still applies. A read sent before signing out is dropped too, so the cleared
// record stays empty.
TEST_F(AccountSettingsTest, OnlyTheLatestReadIsApplied)
{
    site.http->holdReplies(true);
    store->loadTavik();
    store->loadTavik();
    store->loadRouter();
    ASSERT_EQ(site.http->pendingCount(), 3u);
    // Index 1 is the newer tavik read, and it answers first with voice on.
    site.http->answerAt(1, answered(R"({"tavikVoice":true})"));
    site.http->answerAt(0, answered(R"({"tavikVoice":false})"));
    site.settle();
    ASSERT_TRUE(store->tavik());
    EXPECT_TRUE(store->tavik()->voice) << "the older read answered last and was dropped";
    site.http->answer(answered(kAccountReply));
    site.settle();
    EXPECT_TRUE(store->router()) << "each record has its own reads";

    // Signing out clears the record; a read still on its way does not bring it back.
    store->loadTavik();
    store->setAccount(std::nullopt);
    store->loadTavik();
    site.http->answer(answered(kAccountReply));
    site.settle();
    EXPECT_FALSE(store->tavik());
}

// The save's answer comes first and sets the record; the older GET, answered afterwards, carries
// the account's values from before the save and must not overwrite it.
TEST_F(AccountSettingsTest, AReadSentBeforeASaveAnsweredLeavesTheSavedRecord)
{
    const struct {
        const char* path;
        std::function<void(SessionStore&)> load;
        std::function<void(SessionStore&)> save;
        const char* saved;
        std::function<bool(const SessionStore&)> showsSaved;
    } cases[] = {
        {"/router", [](SessionStore& s) { s.loadRouter(); }, [](SessionStore& s) { s.saveRouter(20); },
         R"({"router":{"sec":20,"minSec":10,"maxSec":60}})",
         [](const SessionStore& s) { return s.router() && s.router()->sec == 20; }},
        {"/after-meeting", [](SessionStore& s) { s.loadAfterMeeting(); },
         [](SessionStore& s) {
             s.saveAfterMeeting(Json::Value{{"emailGuests", true}});
         },
         R"({"afterMeeting":{"emailGuests":true}})",
         [](const SessionStore& s) { return s.afterMeeting() && s.afterMeeting()->emailGuests; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        site.http->holdReplies(true);
        c.load(*store);
        c.save(*store);
        ASSERT_TRUE(site.http->answer("PUT", me(c.path), answered(c.saved)));
        site.settle();
        ASSERT_TRUE(c.showsSaved(*store));
        // The read holds the account as it was before the save.
        ASSERT_TRUE(site.http->answer("GET", me(), answered(kAccountReply)));
        site.settle();
        EXPECT_TRUE(c.showsSaved(*store));
        site.http->holdReplies(false);
        takeRequests();
    }
}

// Each save sends its PUT and then reads the account, whatever the answer. The toast is the row's
// text on success or else the failure text, and the record ends as read from the account.
// Call-tool names are split at commas, trimmed and stripped of blanks, and the who value friends
// gets a bare "Saved.".
TEST_F(AccountSettingsTest, AssistantSavesSendTheirChangeThenReadTheAccount)
{
    const struct {
        std::function<void(SessionStore&)> save;
        const char* path;
        const char* body;
        const char* saved;
    } cases[] = {
        {[](SessionStore& s) { s.saveTavik(false, true); }, "/tavik", R"({"on":true})",
         "Saved. Tavik is added to the sessions you start."},
        {[](SessionStore& s) { s.saveTavik(false, false); }, "/tavik", R"({"on":false})", "Saved. Tavik stays quiet."},
        {[](SessionStore& s) { s.saveTavik(true, true); }, "/tavik-voice", R"({"on":true})",
         "Saved. Tavik also says its answers out loud."},
        {[](SessionStore& s) { s.saveTavik(true, false); }, "/tavik-voice", R"({"on":false})",
         "Saved. Tavik answers in text only."},
        {[](SessionStore& s) { s.saveTavikLive(true); }, "/tavik-live", R"({"on":true})",
         "Saved. Tavik answers with a live voice."},
        {[](SessionStore& s) { s.saveTavikLive(false); }, "/tavik-live", R"({"on":false})",
         "Saved. Tavik answers without the live voice."},
        {[](SessionStore& s) { s.saveTavikCallTools("owner", ""); }, "/tavik-call-tools",
         R"({"people":[],"who":"owner"})", "Saved. In calls, only you can have Tavik use your connected tools."},
        {[](SessionStore& s) { s.saveTavikCallTools("named", "  Ana Lee\t,, Bo ,"); }, "/tavik-call-tools",
         R"({"people":["Ana Lee","Bo"],"who":"named"})",
         "Saved. In calls, you and the people you named can have Tavik use your connected tools."},
        {[](SessionStore& s) { s.saveTavikCallTools("everyone", " \t "); }, "/tavik-call-tools",
         R"({"people":[],"who":"everyone"})", "Saved. In calls, anyone can have Tavik use your connected tools."},
        {[](SessionStore& s) { s.saveTavikCallTools("nobody", "Ana"); }, "/tavik-call-tools",
         R"({"people":["Ana"],"who":"nobody"})",
         "Saved. In calls, Tavik uses only the tools you give it in a session."},
        {[](SessionStore& s) { s.saveTavikCallTools("friends", "Ana"); }, "/tavik-call-tools",
         R"({"people":["Ana"],"who":"friends"})", "Saved."},
        {[](SessionStore& s) { s.saveTavikStopBy("owner"); }, "/tavik-stop-by", R"({"who":"owner"})",
         "Saved. In calls, only you can stop Tavik."},
        {[](SessionStore& s) { s.saveTavikStopBy("everyone"); }, "/tavik-stop-by", R"({"who":"everyone"})",
         "Saved. In calls, anyone can stop Tavik."},
        {[](SessionStore& s) { s.saveTavikStopBy("nobody"); }, "/tavik-stop-by", R"({"who":"nobody"})",
         "Saved. In calls, anyone can stop Tavik."},
        {[](SessionStore& s) { s.saveTavikQuietBy("everyone"); }, "/tavik-quiet-by", R"({"who":"everyone"})",
         "Saved. In calls, anyone can make Tavik text only or quiet."},
        {[](SessionStore& s) { s.saveTavikQuietBy("owner"); }, "/tavik-quiet-by", R"({"who":"owner"})",
         "Saved. In calls, only you can make Tavik text only or quiet."},
        {[](SessionStore& s) { s.saveTavikQuietBy("nobody"); }, "/tavik-quiet-by", R"({"who":"nobody"})",
         "Saved. In calls, only you can make Tavik text only or quiet."},
        {[](SessionStore& s) { s.saveTavikLeaveBy("everyone"); }, "/tavik-leave-by", R"({"who":"everyone"})",
         "Saved. In calls, anyone can make Tavik leave."},
        {[](SessionStore& s) { s.saveTavikLeaveBy("nobody"); }, "/tavik-leave-by", R"({"who":"nobody"})",
         "Saved. In calls, only you can make Tavik leave."},
        {[](SessionStore& s) { s.saveTavikAvatar("random"); }, "/tavik-avatar", R"({"style":"random"})",
         "Saved. Each meeting gets one of the looks."},
        {[](SessionStore& s) { s.saveTavikAvatar("off"); }, "/tavik-avatar", R"({"style":"off"})",
         "Saved. The bot's camera shows pictures only."},
        {[](SessionStore& s) { s.saveTavikAvatar("professional"); }, "/tavik-avatar", R"({"style":"professional"})",
         "Saved. The bot's camera shows the professional portrait."},
        {[](SessionStore& s) { s.saveTavikAvatar("marvin"); }, "/tavik-avatar", R"({"style":"marvin"})",
         "Saved. The bot's camera shows Marvin, the robot."},
        {[](SessionStore& s) { s.saveTavikAvatar("kit"); }, "/tavik-avatar", R"({"style":"kit"})",
         "Saved. The bot's camera shows KIT's scanner."},
        {[](SessionStore& s) { s.saveTavikAvatar("hal"); }, "/tavik-avatar", R"({"style":"hal"})",
         "Saved. The bot's camera shows HAL's glowing lens."},
        {[](SessionStore& s) { s.saveTavikAvatar("storybook"); }, "/tavik-avatar", R"({"style":"storybook"})",
         "Saved. The bot's camera shows storybook Tavik."},
        {[](SessionStore& s) { s.saveTavikAvatar("cubist"); }, "/tavik-avatar", R"({"style":"cubist"})",
         "Saved. The bot's camera shows storybook Tavik."},
    };
    std::vector<Outcome> outcomes = failures();
    // Success here is an empty body, so the saved texts come from the store and not from the
    // answer.
    outcomes.insert(outcomes.begin(), Outcome{"accepted", answered(""), ""});
    const Json::Value account = *Json::parse(kAccountReply);
    for (const auto& c : cases) {
        for (const Outcome& outcome : outcomes) {
            SCOPED_TRACE(std::string(c.path) + " " + c.body + ", " + outcome.name);
            // Letting the last toast expire keeps it from showing in this outcome.
            site.time->advance(SessionStore::kToastLife);
            site.http->replyFromNow("PUT", me(c.path), outcome.result);
            // The page's early edit, which the read after the answer replaces by the site's values.
            TavikPrefs edited;
            edited.callPeople = "typed";
            store->setTavik(edited);
            c.save(*store);
            site.settle();
            EXPECT_EQ(takeRequests(), (std::vector<std::string>{"PUT " + me(c.path) + " " + c.body, "GET " + me()}));
            EXPECT_EQ(store->toast(), outcome.failure.empty() ? c.saved : outcome.failure);
            // fromJson of the default reply is what the follow-up read yields.
            EXPECT_EQ(store->tavik(), TavikPrefs::fromJson(&account));
        }
    }
}

// An answer holding a router record is taken as the saved pace, so sending 15 shows 20 and a toast
// naming 20, with no second read. An answer without one, or any failure, brings a GET and the
// account's 30 back.
TEST_F(AccountSettingsTest, SavingThePaceTakesTheSitesInterval)
{
    const std::string saved = R"({"router":{"sec":20,"minSec":10,"maxSec":60}})";
    store->loadRouter();
    site.settle();
    takeRequests();

    site.http->replyFromNow("PUT", me("/router"), answered(saved));
    store->saveRouter(15);
    site.settle();
    EXPECT_EQ(takeRequests(), std::vector<std::string>{"PUT " + me("/router") + R"( {"sec":15})"});
    EXPECT_EQ(store->router(), (RouterPace{20, 10, 60}));
    EXPECT_EQ(store->toast(), "Saved. Sessions check every 20 seconds, running ones included.");

    std::vector<Outcome> outcomes = failures();
    outcomes.insert(outcomes.begin(), Outcome{"an answer without a pace", answered("{}"), ""});
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        site.time->advance(SessionStore::kToastLife);
        site.http->replyFromNow("PUT", me("/router"), outcome.result);
        store->saveRouter(45);
        site.settle();
        EXPECT_EQ(takeRequests(), (std::vector<std::string>{"PUT " + me("/router") + R"( {"sec":45})", "GET " + me()}));
        EXPECT_EQ(store->router(), (RouterPace{30, 10, 60})) << "read again";
        EXPECT_EQ(store->toast(), outcome.failure);
    }
}

// An accepted answer replaces the record; when it lists no servers the earlier list stays, and a
// server without a name takes its id as its name. An answer without the record, or a failure,
// brings a GET that restores the account's record.
TEST_F(AccountSettingsTest, SavingTheDeliveryKeepsTheListedServers)
{
    store->loadAfterMeeting();
    site.settle();
    takeRequests();
    const std::vector<AfterMeeting::Server> listed = {{"T1", "One"}, {"T2", "Two"}};
    // The body is sent unchanged, in compact JSON.
    const Json::Value body = {{"slack", {{"serverId", "T1"}, {"channel", "C1"}, {"channelName", "#notes"}}}};

    const struct {
        const char* answer;
        AfterMeeting expected;
    } accepted[] = {
        {R"({"afterMeeting":{"emailGuests":true}})", AfterMeeting{true, std::nullopt, listed, std::nullopt}},
        {R"({"afterMeeting":{"slack":{"serverId":"T3","channel":"C","channelName":"c"},"slackServers":[{"id":"T3"}]}})",
         AfterMeeting{false, AfterMeeting::Slack{"T3", "C", "c"}, {{"T3", "T3"}}, std::nullopt}},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.answer);
        site.http->replyFromNow("PUT", me("/after-meeting"), answered(c.answer));
        store->saveAfterMeeting(body);
        site.settle();
        EXPECT_EQ(takeRequests(), std::vector<std::string>{"PUT " + me("/after-meeting") + " " + Json::compact(body)});
        EXPECT_EQ(store->afterMeeting(), c.expected);
        // An accepted delivery save shows no toast.
        EXPECT_EQ(store->toast(), "");
    }

    std::vector<Outcome> outcomes = failures();
    outcomes.insert(outcomes.begin(), Outcome{"an answer without the record", answered(R"({"ok":true})"), ""});
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        site.time->advance(SessionStore::kToastLife);
        site.http->replyFromNow("PUT", me("/after-meeting"), outcome.result);
        store->saveAfterMeeting(Json::Value{{"slack", nullptr}});
        site.settle();
        EXPECT_EQ(takeRequests(),
                  (std::vector<std::string>{"PUT " + me("/after-meeting") + R"( {"slack":null})", "GET " + me()}));
        EXPECT_EQ(store->afterMeeting(), (AfterMeeting{false, std::nullopt, listed, std::nullopt})) << "read again";
        EXPECT_EQ(store->toast(), outcome.failure);
    }
}
