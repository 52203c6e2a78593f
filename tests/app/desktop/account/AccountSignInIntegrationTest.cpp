// The account against the fake TLS site, with the device key in the Secret Service of the test's
// private bus (gnome-keyring, started by scripts/test.sh).
#include "app/core/App.h"
#include "app/desktop/account/AccountSignIn.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "platform/desktop/linux/JsonFileDefaults.h"
#include "platform/desktop/linux/KeychainSecretStore.h"
#include "platform/net/qt/QtHttpClient.h"
#include "site/SessionAPI.h"
#include "support/FakeAppSeams.h"
#include "support/FakeBrowserLauncher.h"
#include "support/FakeLoginItem.h"
#include "support/FakeSite.h"
#include "support/FakeSiteSession.h"
#include "support/FakeSiteSessionStore.h"
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"
#include "util/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <atomic>
#include <mutex>

#include <unistd.h>

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

// Keys the tests put in the store themselves; TearDown checks that neither reached the log.
const std::string kBoundKey = "integration-device-key-0123456789abcdefghijk";
// Written to the defaults file by the test that moves a key into the Secret Service.
const std::string kOldKey = "integration-old-default-key-0123456789abcde";

// The real HTTP client, counting the account checks it answered.
class CountingHttp final : public HttpClient {
public:
    // Atomic because the test's wait loops read it; it is bumped only after done returns, so a
    // waiter that sees the count knows the callback has run.
    std::atomic<int> answered{0};
    void send(HttpRequest request, std::function<void(HttpResult)> done) override
    {
        // Only requests whose URL ends in /api/device count as account checks.
        const bool check = request.url.ends_with("/api/device");
        // The callback captures this, so the client must outlive every request it sends.
        inner_.send(std::move(request), [this, check, done = std::move(done)](HttpResult result) {
            done(std::move(result));
            if (check) ++answered;
        });
    }

private:
    QtHttpClient inner_;
};

// An app on the main loop with its account over the real secret store, HTTP client and a defaults
// file, and the fake site as its only origin.
struct AccountRig {
    // Saves ORIGINS and points both entries at the fake site, since the app reads this global; the
    // destructor puts it back.
    explicit AccountRig(const std::string& origin) : savedOrigins(ORIGINS)
    {
        ORIGINS = {origin, origin};
        // The pid plus a per-process counter gives each rig its own keyring service name and
        // defaults file, so neither rigs nor parallel runs share a stored key.
        static int made = 0;
        service = "norvex-audio-account-test-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
        keys = std::make_shared<DeviceKeyStore>(std::make_shared<KeychainSecretStore>(service), main);
        defaults = std::make_shared<JsonFileDefaults>(testHome() + "/" + service + ".json");
        AppDependencies deps;
        deps.main = main;
        // The site connection sends through the counting client with the key store's key, so every
        // check is counted and carries the stored key.
        deps.site = std::make_shared<SiteConnection>(SiteConnection{http, keys});
        deps.defaults = defaults;
        deps.loginItem = std::make_shared<FakeLoginItem>();
        deps.seams.stores = std::make_shared<FakeAppStores>(seams);
        deps.seams.capture = std::make_shared<FakeAppCapture>(seams);
        deps.seams.desktop = std::make_shared<FakeAppDesktop>(seams);
        app = App::create(std::move(deps));
        // Uses the fake idle store so tests can read the prefs the app pushes to it.
        app->state().recording.idleStore = idle;
        // Created last, over the finished app and the fake browser, which records every page it is
        // asked to open.
        account = AccountSignIn::create(app, browser);
    }
    ~AccountRig() { ORIGINS = savedOrigins; }

    // Waits until every answer sent so far has been applied on the main thread.
    bool answersApplied(int count)
    {
        // Seeing the count is not enough, as the answer's work may still wait on the main queue. A
        // marker posted afterwards that has run shows the queue got past it.
        if (!runEventsUntil([&] { return http->answered >= count; })) return false;
        bool ran = false;
        main->post([&] { ran = true; });
        return runEventsUntil([&] { return ran; });
    }
    std::optional<std::string> keyInTheStore()
    {
        std::optional<SecretStore::Read> read;
        // Reads through a new store object for the same service rather than through the rig's key
        // store.
        KeychainSecretStore fresh(service);
        fresh.read("deviceKey", [&](SecretStore::Read result) { read = result; });
        runEventsUntil([&] { return read.has_value(); });
        // A failed read fails the test, while a read that finds nothing returns nullopt.
        EXPECT_TRUE(read && read->status != SecretStore::Read::Status::failed);
        if (!read || read->status != SecretStore::Read::Status::found) return std::nullopt;
        return read->secret;
    }
    std::optional<std::string> storedAs(const std::string& key)
    {
        std::optional<bool> kept;
        // Stores the key through the key store and returns it only when the store reports success.
        keys->store(key, [&](bool ok) { kept = ok; });
        runEventsUntil([&] { return kept.has_value(); });
        return kept.value_or(false) ? std::optional<std::string>(key) : std::nullopt;
    }
    std::vector<std::string> pages() const { return browser->asked; }
    const AccountFields& fields() const { return app->state().account; }

    std::vector<std::string> savedOrigins;
    std::string service;
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<CountingHttp> http = std::make_shared<CountingHttp>();
    std::shared_ptr<DeviceKeyStore> keys;
    std::shared_ptr<JsonFileDefaults> defaults;
    std::shared_ptr<SeamLog> seams = std::make_shared<SeamLog>();
    std::shared_ptr<FakeAppStore> idle = std::make_shared<FakeAppStore>(seams, "idle");
    std::shared_ptr<App> app;
    std::shared_ptr<FakeBrowserLauncher> browser = std::make_shared<FakeBrowserLauncher>();
    std::shared_ptr<AccountSignIn> account;
};

class AccountOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When requireSessionBus returns false no rig is made, and TearDown returns at once.
        if (!requireSessionBus()) return;
        ASSERT_FALSE(site.origin().empty());
        rig = std::make_unique<AccountRig>(site.origin());
    }
    void TearDown() override
    {
        if (!rig) return;
        // Leaves the keyring as it was.
        std::optional<bool> gone;
        // Forgets the device key so no key from this run stays in the keyring.
        rig->keys->forget([&](bool ok) { gone = ok; });
        runEventsUntil([&] { return gone.has_value(); });
        const std::string added = log.added();
        std::vector<std::string> keys = {kBoundKey, kOldKey, "Bearer"};
        // Each opened page carries its key in the fragment; find('#') + 8 skips the # and the
        // seven characters of device= in #device=KEY.
        for (const std::string& page : rig->pages()) keys.push_back(page.substr(page.find('#') + 8));
        // No fixed key, no Bearer header and no page key may appear in what the log gained.
        for (const std::string& key : keys) EXPECT_EQ(added.find(key), std::string::npos) << key << " in " << added;
        rig.reset();
    }
    std::string checkKey(size_t index) const
    {
        // The Authorization header of the index-th account check the fake site received.
        return site.requests("GET", "/api/device").at(index).header("Authorization");
    }

    FakeSite site;
    LogTail log;
    std::unique_ptr<AccountRig> rig;
};

TEST_F(AccountOnTheDesktop, SignInOpensThePageAndThePollFindsTheAccountTheBrowserBound)
{
    // The site knows the key once the page was opened with it, as the browser would bind it.
    auto bound = std::make_shared<std::string>();
    auto boundMutex = std::make_shared<std::mutex>();
    // The handler reads bound while the test writes it, so both sides lock the same mutex.
    site.respond("GET", "/api/device", [bound, boundMutex](const FakeSite::Request& request) {
        std::lock_guard<std::mutex> guard(*boundMutex);
        // Until a key is bound, every check gets a 401 with an empty JSON object.
        if (bound->empty() || request.header("Authorization") != "Bearer " + *bound)
            return FakeSite::Reply::json("{}", 401);
        return accountCheckReply(request);
    });
    // signIn opens the account page with a fresh key in its fragment.
    rig->account->signIn();
    ASSERT_TRUE(runEventsUntil([&] { return !rig->pages().empty(); }));
    const std::string page = rig->pages().at(0);
    const std::string prefix = site.origin() + "/account.html#device=";
    ASSERT_EQ(page.rfind(prefix, 0), 0u) << page;
    const std::string key = page.substr(prefix.size());
    // The key must be 43 characters long and already in the keyring before any check is answered.
    EXPECT_EQ(key.size(), 43u);
    EXPECT_EQ(rig->keyInTheStore(), key);

    // A check of the poll before the browser is done.
    ASSERT_TRUE(runEventsUntil([&] { return rig->http->answered >= 1; }));
    // The 401 before binding leaves the account unset.
    EXPECT_EQ(rig->fields().account, std::nullopt);
    {
        std::lock_guard<std::mutex> guard(*boundMutex);
        *bound = key;
    }
    // The poll's next check, now with the bound key, fills the fields and pushes the account to
    // the idle store.
    ASSERT_TRUE(runEventsUntil([&] { return rig->fields().account.has_value(); }));
    EXPECT_EQ(rig->fields().account, kAccountEmail);
    EXPECT_EQ(rig->fields().accountName, "Alex Morgan");
    EXPECT_TRUE(rig->fields().keepAudio);
    EXPECT_EQ(rig->idle->currentPrefs.account, kAccountEmail);
    // Every check, before and after binding, sent the same key.
    for (size_t i = 0; i < site.requests("GET", "/api/device").size(); ++i) EXPECT_EQ(checkKey(i), "Bearer " + key);
    // The next tick ends the poll.
    ASSERT_TRUE(runEventsUntil([&] { return rig->fields().accountPoll.isCancelled(); }, 10s));
}

struct SiteAnswer {
    const char* name;
    FakeSite::Reply reply;
    std::optional<std::string> account;
    bool keepAudio;
};

TEST_F(AccountOnTheDesktop, EachAnswerOverTls)
{
    // A key goes into the store first, so each check has one to send.
    ASSERT_EQ(rig->storedAs(kBoundKey), kBoundKey);
    const std::string before = "before@mail.example";
    // A 200 sets the fields even from a body that is not JSON, a 401 clears the account, and a 500
    // or a dropped connection keeps what was there.
    const SiteAnswer answers[] = {
        {"200", FakeSite::Reply::json(R"({"email":"ann@mail.example","keepAudio":true})"), "ann@mail.example", true},
        {"200 not JSON", FakeSite::Reply::text(200, "<html>ok</html>", "text/html"), "", false},
        {"401", FakeSite::Reply::text(401, "Unauthorized\n"), std::nullopt, false},
        {"500", FakeSite::Reply::text(500, "Internal error\n"), before, true},
        {"dropped", FakeSite::Reply::failing(FakeSite::Fault::drop), before, true},
    };
    // Counts the checks sent so far; each row adds one and waits for that many answers.
    int sent = 0;
    for (const SiteAnswer& row : answers) {
        SCOPED_TRACE(row.name);
        // Resets the fields before each row so the expectations show only what that answer
        // changed.
        rig->app->state().account.account = before;
        rig->app->state().account.keepAudio = true;
        // The reply is copied into the handler so each row's answer outlives the loop iteration.
        site.respond("GET", "/api/device", [reply = row.reply](const FakeSite::Request&) { return reply; });
        rig->account->checkAccount();
        ASSERT_TRUE(rig->answersApplied(++sent));
        EXPECT_EQ(checkKey(static_cast<size_t>(sent - 1)), "Bearer " + kBoundKey);
        EXPECT_EQ(rig->fields().account, row.account);
        EXPECT_EQ(rig->fields().keepAudio, row.keepAudio);
    }
}

TEST_F(AccountOnTheDesktop, SigningOutDuringACheckDropsItsAnswer)
{
    ASSERT_EQ(rig->storedAs(kBoundKey), kBoundKey);
    site.respond("GET", "/api/device", accountCheckReply);
    // Holds the check at the site so signOut can run while the check is still open.
    site.hold("GET", "/api/device");
    rig->account->checkAccount();
    ASSERT_TRUE(runEventsUntil([&] { return site.held().size() == 1; }));

    rig->account->signOut();
    // Waits until the key store is empty before releasing the held check.
    ASSERT_TRUE(runEventsUntil([&] { return !rig->keys->current(); }));
    EXPECT_EQ(rig->keyInTheStore(), std::nullopt);
    // Releasing the held check now makes its answer arrive after sign-out.
    site.release(site.held().at(0).id);
    ASSERT_TRUE(rig->answersApplied(1));
    // The late answer is dropped, so the account stays unset both in the fields and in the idle
    // store.
    EXPECT_EQ(rig->fields().account, std::nullopt);
    EXPECT_EQ(rig->idle->currentPrefs.account, std::nullopt);
}

TEST_F(AccountOnTheDesktop, AKeyInTheOldDefaultMovesIntoTheSecretService)
{
    // At the start the key sits only in the defaults file.
    rig->defaults->set("deviceKey", kOldKey);
    site.respond("GET", "/api/device", accountCheckReply);
    rig->account->checkAccount();
    ASSERT_TRUE(rig->answersApplied(1));
    // The check uses that key. Afterwards the key is in the keyring and gone from a fresh read of
    // the defaults file.
    EXPECT_EQ(checkKey(0), "Bearer " + kOldKey);
    EXPECT_EQ(rig->fields().account, kAccountEmail);
    EXPECT_EQ(rig->keyInTheStore(), kOldKey);
    EXPECT_FALSE(JsonFileDefaults(testHome() + "/" + rig->service + ".json").value("deviceKey"));
}

// Without a Secret Service the key cannot be kept: no page, no poll, no request, and a note. A fresh
// process, since the secret backends keep their first bus connection for the life of the process.
TEST(AccountWithoutASecretService, SignInStopsWithANote)
{
    NORVEX_REQUIRE(requireSessionBus);
    // The threadsafe style re-executes the test binary for the child, which gives it a process of
    // its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child points the session bus at a path that does not exist, so the secret store cannot
    // be reached. It exits 0 only if every condition holds.
    EXPECT_EXIT(
        {
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            FakeSite site;
            LogTail log;
            AccountRig rig(site.origin());
            rig.account->signIn();
            runEventsUntil([&] { return rig.app->state().recording.note.has_value(); });
            const bool stopped =
                rig.pages().empty() && site.requests().empty() && rig.fields().accountPoll.isCancelled() &&
                rig.idle->currentPrefs.note == "Sign in: the desktop's secret store did not keep the device key." &&
                log.added().find("sign-in stopped") != std::string::npos;
            std::exit(stopped ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
