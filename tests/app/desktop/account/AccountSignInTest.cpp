// The account on fakes in virtual time: the check's answers, sign-in and its poll, sign-out, and
// the key the secret store did or did not keep.
#include "app/core/AppFixture.h"
#include "app/desktop/account/AccountSignIn.h"
#include "support/FakeBrowserLauncher.h"

#include <QUrl>

using namespace norvex;
using namespace norvex::test;

namespace {

// A fixed key seeded into the fake secret store; TearDown searches the log for its text.
const std::string kKey = "k3yk3yk3yk3yk3yk3yk3yk3yk3yk3yk3yk3yk3yk3yk";

// Wires a session store and an idle store into the recording state, so each test can see which of
// them the account reaches. The fake browser launcher records every page it is asked to open.
class AccountSignInTest : public AppFixture {
protected:
    bool launchFirst() const override { return false; }

    void SetUp() override
    {
        AppFixture::SetUp();
        // Set after AppFixture::SetUp, whose state they go into; both start from the account the
        // fake store holds.
        state().recording.session = session;
        state().recording.idleStore = idle;
    }

    std::string checkAddress() const { return ORIGINS[0] + "/api/device"; }
    std::string voiceAddress() const { return ORIGINS[0] + "/api/me/voice-agents"; }
    // Requests are picked by path alone, so this counts every check whichever origin it went to.
    std::vector<HttpRequest> checks() const { return requestsTo("/api/device"); }
    // Runs what is due without moving time past pending timers: after signIn, the first poll has
    // not fired yet.
    void settle() { time->runUntilIdle(); }
    // Puts the state as if signed in, with the name Ann and keepAudio and voice on. Rows then show
    // which answers leave these fields alone.
    void signedInAs(const std::string& account)
    {
        state().account.account = account;
        state().account.accountName = "Ann";
        state().account.keepAudio = true;
        state().account.voiceEnabled = true;
    }
    // Whatever a test did, the log never holds a key.
    void TearDown() override
    {
        const std::string added = log.added();
        EXPECT_EQ(added.find(kKey), std::string::npos) << added;
        // Keys made by signIn are checked too, through whatever the store holds at the end. A
        // "Bearer" in the log would mean an Authorization header was written there.
        if (const auto key = deviceKey->current()) {
            EXPECT_EQ(added.find(*key), std::string::npos) << added;
        }
        EXPECT_EQ(added.find("Bearer"), std::string::npos) << added;
    }

    // Each fake store records its calls into seams under its own prefix, as in
    // "session.saveToAccount".
    std::shared_ptr<FakeAppStore> session = std::make_shared<FakeAppStore>(seams, "session");
    std::shared_ptr<FakeAppStore> idle = std::make_shared<FakeAppStore>(seams, "idle");
    std::shared_ptr<FakeBrowserLauncher> browser = std::make_shared<FakeBrowserLauncher>();
    // Refers into the launcher's list of requested pages. It grows even when the launcher reports
    // that no browser opened.
    const std::vector<std::string>& opened = browser->asked;
    // Members initialise in declaration order, so browser exists before AccountSignIn::create is
    // given it.
    std::shared_ptr<AccountSignIn> account = AccountSignIn::create(app, browser);
};

// One reply to the account check and what it should leave behind. For before and after, nullopt
// means signed out and "" means signed in with no known email.
struct AnswerCase {
    const char* name;
    HttpResult reply;
    std::optional<std::string> before;
    // When false, both stores keep the "untouched" marker and no session is saved.
    bool applied;  // else nothing changes
    std::optional<std::string> after;
    bool keepAudio;
    bool keepVideo;
    std::optional<std::string> accountName;
    // Checked by substring. "not connected to an account" contains "connected to an account", so a
    // row naming it expects both lines.
    const char* logLine;  // "" for none
};

TEST_F(AccountSignInTest, EachAnswerOfTheCheck)
{
    secrets->seed("deviceKey", kKey);
    const std::string ann = "ann@mail.example";
    // The rows show the rules. Any 200 is applied; mistyped fields read as absent and a body that
    // is not JSON as an empty object, so the account becomes "". A 401 signs out but still takes
    // the name. A 500, a 404 or a transport error change nothing.
    const AnswerCase cases[] = {
        {"200 with every field",
         HttpResponse{200, R"({"email":"bo@mail.example","name":"Bo","keepAudio":true,"keepVideo":true})"},
         std::nullopt, true, "bo@mail.example", true, true, "Bo", "connected to an account"},
        {"200 for the same account again", HttpResponse{200, R"({"email":"ann@mail.example","keepVideo":true})"}, ann,
         true, ann, false, true, std::nullopt, ""},
        {"200 with another account", HttpResponse{200, R"({"email":"bo@mail.example"})"}, ann, true, "bo@mail.example",
         false, false, std::nullopt, "connected to an account"},
        {"200 with an empty object", HttpResponse{200, "{}"}, std::nullopt, true, "", false, false, std::nullopt,
         "connected to an account"},
        {"200 that is not JSON", HttpResponse{200, "<html>signed in</html>"}, std::nullopt, true, "", false, false,
         std::nullopt, "connected to an account"},
        {"200 with mistyped fields", HttpResponse{200, R"({"email":5,"name":["Bo"],"keepAudio":"yes"})"}, std::nullopt,
         true, "", false, false, std::nullopt, "connected to an account"},
        {"401 while signed in", HttpResponse{401, R"({"name":"Bo"})"}, ann, true, std::nullopt, false, false, "Bo",
         "not connected to an account"},
        {"401 while signed out", HttpResponse{401, "Unauthorized\n"}, std::nullopt, true, std::nullopt, false, false,
         std::nullopt, ""},
        {"500", HttpResponse{500, R"({"email":"bo@mail.example"})"}, ann, false, ann, true, false, "Ann", ""},
        {"404", HttpResponse{404, "Not found.\n"}, ann, false, ann, true, false, "Ann", ""},
        {"no answer", TransportError{"connection refused"}, ann, false, ann, true, false, "Ann", ""},
    };
    // Each row clears the account, events and requests and opens its own log tail, so no row sees
    // another's results.
    for (const AnswerCase& row : cases) {
        SCOPED_TRACE(row.name);
        state().account = {};
        if (row.before) signedInAs(*row.before);
        // The marker tells a store the answer never touched from one it set to nullopt or "".
        session->account = idle->account = "untouched";
        seams->events.clear();
        http->clearRequests();
        http->replyFromNow("GET", checkAddress(), row.reply);
        LogTail rowLog;

        account->checkAccount();
        settle();

        // Exactly one request per row: a 500, a 404 or a refused connection is not retried within
        // the row.
        ASSERT_EQ(checks().size(), 1u);
        const HttpRequest request = checks()[0];
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.url, checkAddress());
        EXPECT_EQ(FakeHttpClient::header(request, "Authorization"), "Bearer " + kKey);
        // Worked: the check waits up to 60000 ms, that is 60 s.
        EXPECT_EQ(request.timeout, Millis(60000));

        const AccountFields& fields = state().account;
        EXPECT_EQ(fields.account, row.after);
        EXPECT_EQ(fields.keepAudio, row.keepAudio);
        EXPECT_EQ(fields.keepVideo, row.keepVideo);
        EXPECT_EQ(fields.accountName, row.accountName);
        // Every applied answer pushes the account into both stores, and a known one saves a claimed
        // session.
        const std::optional<std::string> shown = row.applied ? row.after : "untouched";
        EXPECT_EQ(session->account, shown);
        EXPECT_EQ(idle->account, shown);
        // An account of "" still counts as known here, since only nullopt stops the save.
        EXPECT_EQ(seams->count("session.saveToAccount"), row.applied && row.after ? 1u : 0u);
        const std::string added = rowLog.added();
        for (const char* line : {"not connected to an account", "connected to an account"}) {
            const bool expected = std::string(row.logLine).find(line) != std::string::npos;
            EXPECT_EQ(added.find(line) != std::string::npos, expected) << line << " in " << added;
        }
    }
}

// With no current session and a discarded store in its place, the answer still shows in that
// store's account and prefs, but it is never asked to save.
TEST_F(AccountSignInTest, ADeletedSessionsWindowShowsTheAccountAndIsNeverSavedToIt)
{
    secrets->seed("deviceKey", kKey);
    const auto deleted = std::make_shared<FakeAppStore>(seams, "deleted");
    state().recording.session.reset();
    state().recording.discarded = deleted;
    http->replyFromNow("GET", checkAddress(), HttpResponse{200, R"({"email":"bo@mail.example"})"});
    account->checkAccount();
    settle();
    EXPECT_EQ(deleted->account, "bo@mail.example");
    EXPECT_EQ(deleted->currentPrefs.account, "bo@mail.example");
    EXPECT_FALSE(seams->has("deleted.saveToAccount"));
}

// No key is seeded, so no request goes out, and a signed-in state is cleared down to the idle
// store's prefs.
TEST_F(AccountSignInTest, WithoutAKeyNothingIsSentAndTheAppIsSignedOut)
{
    signedInAs("ann@mail.example");
    account->checkAccount();
    settle();
    EXPECT_TRUE(http->requests().empty());
    EXPECT_EQ(state().account.account, std::nullopt);
    EXPECT_EQ(session->account, std::nullopt);
    EXPECT_EQ(idle->currentPrefs.account, std::nullopt);
}

TEST_F(AccountSignInTest, AnAccountGetsItsVoiceAgentsSwitchAndSigningOutClearsIt)
{
    secrets->seed("deviceKey", kKey);
    http->reply("GET", checkAddress(), 200, R"({"email":"ann@mail.example"})");
    http->reply("GET", voiceAddress(), 200, R"({"enabled":true,"agents":[]})");
    account->checkAccount();
    settle();
    EXPECT_TRUE(state().account.voiceEnabled);
    EXPECT_TRUE(idle->currentPrefs.voiceAgents);

    // The 401 turns voice off without a second voice-agents request, so that address is asked once
    // in all.
    http->replyFromNow("GET", checkAddress(), HttpResponse{401, ""});
    account->checkAccount();
    settle();
    EXPECT_FALSE(state().account.voiceEnabled);
    EXPECT_EQ(requestsTo("/api/me/voice-agents").size(), 1u);
}

TEST_F(AccountSignInTest, SignInMakesAKeyOpensThePageAndPollsUntilAnAccountIsKnown)
{
    // Replies are served in order: 401, 401, then 200. Only the third poll finds the account.
    http->reply("GET", checkAddress(), 401);
    http->reply("GET", checkAddress(), 401);
    http->reply("GET", checkAddress(), 200, R"({"email":"ann@mail.example"})");
    account->signIn();
    settle();

    const std::optional<std::string> key = deviceKey->current();
    ASSERT_TRUE(key);
    // With no stored key, signIn makes one of 43 characters, all from the URL-safe base64
    // alphabet.
    EXPECT_EQ(key->size(), 43u);
    EXPECT_EQ(key->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // The key travels in the page's fragment.
    EXPECT_EQ(opened, std::vector<std::string>{ORIGINS[0] + "/account.html#device=" + *key});
    EXPECT_TRUE(checks().empty()) << "the first check waits a poll interval";

    // Worked: at one poll per 3000 ms, 9000 ms holds three polls, answered 401, 401 and 200.
    advance(Millis(9000));
    ASSERT_EQ(checks().size(), 3u);
    EXPECT_EQ(FakeHttpClient::header(checks().back(), "Authorization"), "Bearer " + *key);
    EXPECT_EQ(state().account.account, "ann@mail.example");
    // The first tick after the account is known ends the poll without a request.
    advance(Millis(30000));
    EXPECT_EQ(checks().size(), 3u);
    EXPECT_TRUE(state().account.accountPoll.isCancelled());

    // A second sign-in reuses the stored key.
    account->signIn();
    settle();
    EXPECT_EQ(opened.size(), 2u);
    // Same key, same page.
    EXPECT_EQ(opened.back(), opened.front());
    EXPECT_EQ(deviceKey->current(), key);
}

// Worked: 20 polls fill the first 60 s. The restart allows 40 more within 45 intervals, then the
// poll is cancelled: 60 in all. Both pages carry the stored kKey.
TEST_F(AccountSignInTest, ThePollGivesUpAfterFortyChecksAndASecondSignInRestartsIt)
{
    secrets->seed("deviceKey", kKey);
    http->reply("GET", checkAddress(), 401);
    account->signIn();
    settle();
    advance(Millis(20 * 3000));
    account->signIn();  // restarts the count
    settle();
    advance(Millis(45 * 3000));
    EXPECT_EQ(checks().size(), 20u + 40u);
    EXPECT_TRUE(state().account.accountPoll.isCancelled());
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), ORIGINS[0] + "/account.html#device=" + kKey);
}

TEST_F(AccountSignInTest, APageNoBrowserOpenedIsToldInAnAlertAndNotPolledFor)
{
    http->reply("GET", checkAddress(), 200, R"({"email":"ann@mail.example"})");
    // The fake launcher reports failure but still records the page it was asked to open.
    browser->opens = false;
    account->signIn();
    settle();
    ASSERT_EQ(opened.size(), 1u);
    const std::vector<std::string> alerts = seams->starting("desktop.alert:");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0],
              "desktop.alert:No web browser opened the sign-in page. Set a default browser on this "
              "computer, then sign in again.");
    ASSERT_TRUE(deviceKey->current());
    // The key made for the page does not appear in the alert text.
    EXPECT_EQ(alerts[0].find(*deviceKey->current()), std::string::npos);
    EXPECT_NE(log.added().find("sign-in: no browser opened the sign-in page\n"), std::string::npos);
    // 10 s is more than three poll intervals, so no check here means no poll was started.
    advance(Millis(10000));
    EXPECT_TRUE(checks().empty()) << "nothing polls for a page that did not open";
    EXPECT_EQ(state().account.account, std::nullopt);

    browser->opens = true;
    account->signIn();
    settle();
    // One interval after an opened page gives one check, and no second alert follows.
    advance(Millis(3000));
    EXPECT_EQ(checks().size(), 1u) << "a page that opened is polled for";
    EXPECT_EQ(seams->starting("desktop.alert:").size(), 1u);
}

TEST_F(AccountSignInTest, AKeyTheStoreDidNotKeepStopsSignInWithANote)
{
    // The store cannot keep a key, so sign-in stops before opening a page or sending a check,
    // cancels the poll and leaves a note on the idle store.
    secrets->available = false;
    http->reply("GET", checkAddress(), 200, R"({"email":"ann@mail.example"})");
    account->signIn();
    settle();
    advance(Millis(10000));

    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(http->requests().empty());
    EXPECT_TRUE(state().account.accountPoll.isCancelled());
    EXPECT_EQ(state().account.account, std::nullopt);
    EXPECT_EQ(idle->currentPrefs.note, "Sign in: the desktop's secret store did not keep the device key.");
    EXPECT_NE(log.added().find("sign-in stopped: the secret store did not keep the device key"), std::string::npos);
}

// storeWorks decides whether the secret store can remove the key; accountAfter and keyKept are
// what sign-out leaves.
struct SignOutCase {
    const char* name;
    bool storeWorks;
    std::optional<std::string> accountAfter;
    bool keyKept;
};

TEST_F(AccountSignInTest, SignOutRemovesTheKeyOrSaysWhyNot)
{
    // When removal fails, the account, both copies of the key and voice stay, and a note explains
    // why. When it works, all of them go and "signed out" is logged.
    for (const SignOutCase& row : {SignOutCase{"the store removes the key", true, std::nullopt, false},
                                   SignOutCase{"the store fails", false, "ann@mail.example", true}}) {
        SCOPED_TRACE(row.name);
        // The store is made available to take the key, with the old default beside it, before this
        // row may switch it to failing.
        secrets->available = true;
        deviceKey->store(kKey);
        defaults->set("deviceKey", kKey);
        settle();
        signedInAs("ann@mail.example");
        state().recording.note.reset();
        secrets->available = row.storeWorks;
        LogTail rowLog;

        account->signOut();
        settle();

        EXPECT_EQ(state().account.account, row.accountAfter);
        EXPECT_EQ(idle->currentPrefs.account, row.accountAfter);
        EXPECT_EQ(deviceKey->current().has_value(), row.keyKept);
        EXPECT_EQ(defaults->value("deviceKey").has_value(), row.keyKept);
        EXPECT_EQ(state().account.voiceEnabled, row.keyKept);
        // Left as they were either way.
        EXPECT_TRUE(state().account.keepAudio);
        EXPECT_EQ(state().account.accountName, "Ann");
        const std::string added = rowLog.added();
        EXPECT_EQ(added.find("signed out") != std::string::npos, !row.keyKept) << added;
        const std::optional<std::string> note =
            row.keyKept ? std::optional<std::string>(
                              "Sign out: the device key could not be removed from the desktop's secret store.")
                        : std::nullopt;
        EXPECT_EQ(idle->currentPrefs.note, note);
    }
}

TEST_F(AccountSignInTest, AnAnswerArrivingAfterSignOutIsDropped)
{
    secrets->seed("deviceKey", kKey);
    // The check's reply stays pending, so sign-out happens while the answer is still in flight.
    http->holdReplies(true);
    account->checkAccount();
    settle();
    ASSERT_EQ(http->pendingCount(), 1u);

    account->signOut();
    settle();
    seams->events.clear();
    // The late answer must not sign back in, set keepAudio, save the session or log a connection.
    http->answer(HttpResponse{200, R"({"email":"ann@mail.example","keepAudio":true})"});
    settle();

    EXPECT_EQ(state().account.account, std::nullopt);
    EXPECT_FALSE(state().account.keepAudio);
    EXPECT_FALSE(seams->has("session.saveToAccount"));
    EXPECT_EQ(log.added().find("connected to an account"), std::string::npos);
}

// A key left in plain defaults, and what a check does with it. sentKey is the key the check sends,
// or none when no check goes out; defaultKept says whether the default remains.
struct OldDefaultCase {
    const char* name;
    std::optional<std::string> stored;
    nlohmann::json oldDefault;
    bool storeWorks;
    std::optional<std::string> sentKey;  // none: no check goes out
    bool defaultKept;
};
// Test output names a row instead of printing its bytes.
void PrintTo(const OldDefaultCase& row, std::ostream* out)
{
    *out << row.name;
}

// Runs the account fixture once for each OldDefaultCase.
class OldDefaultTest : public AccountSignInTest, public ::testing::WithParamInterface<OldDefaultCase> {};

TEST_P(OldDefaultTest, TheOldDefaultMovesIntoTheSecretStoreOnlyWhenItIsKept)
{
    const OldDefaultCase& row = GetParam();
    if (row.stored) secrets->seed("deviceKey", *row.stored);
    defaults->set("deviceKey", row.oldDefault);
    // Every check gets a 401, so the rows differ only in the key sent.
    http->reply("GET", checkAddress(), 401);
    settle();
    // The store is switched only after setup has settled.
    secrets->available = row.storeWorks;

    account->checkAccount();
    settle();

    ASSERT_EQ(checks().size(), row.sentKey ? 1u : 0u);
    if (row.sentKey) {
        EXPECT_EQ(FakeHttpClient::header(checks()[0], "Authorization"), "Bearer " + *row.sentKey);
    }
    EXPECT_EQ(defaults->value("deviceKey").has_value(), row.defaultKept);
    if (row.storeWorks) {
        // With a working store, the key it holds afterwards is the one sent: either the moved old
        // key or the kept kKey.
        EXPECT_EQ(deviceKey->current(), row.sentKey);
    }
    // The old key's text never reaches the log, whether it moved or not.
    EXPECT_EQ(log.added().find("old-key"), std::string::npos);
}

// Only a text default moves, and only into a working store that has no key of its own. A number
// such as 42 is ignored, and no check goes out.
INSTANTIATE_TEST_SUITE_P(
    Cases, OldDefaultTest,
    ::testing::Values(OldDefaultCase{"moves", std::nullopt, "old-key", true, "old-key", false},
                      OldDefaultCase{"stays when the store fails", std::nullopt, "old-key", false, std::nullopt, true},
                      OldDefaultCase{"stays beside a stored key", kKey, "old-key", true, kKey, true},
                      OldDefaultCase{"is ignored unless text", std::nullopt, 42, true, std::nullopt, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Test names keep only letters and digits, so "stays when the store fails" becomes
        // "stayswhenthestorefails". The cast avoids passing a negative char to isalnum.
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

}  // namespace
