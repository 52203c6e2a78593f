/*
 * Runs a session store on the real HTTP client against a fake site and checks which requests carry
 * the claim key header. SetUp stores a device key, waits for the answer and then serves the
 * session store routes for the test token. Each test builds a store with makeStore, drives it and
 * waits with settle until the site has seen the expected requests. Every request must carry the
 * device key as a bearer token. The claim header goes only where the test's table says, or not at
 * all once the claim is gone.
 */
#include "platform/desktop/DeviceKeyStore.h"
#include "platform/desktop/linux/QtClipboard.h"
#include "platform/net/qt/QtHttpClient.h"
#include "store/SessionStore.h"
#include "support/FakeDefaults.h"
#include "support/FakeEventStreamClient.h"
#include "support/FakeSecretStore.h"
#include "support/FakeSite.h"
#include "support/FakeSiteSessionStore.h"
#include "support/ScopedOrigin.h"
#include "support/TestToken.h"
#include "util/ThreadScheduler.h"

#include <QClipboard>
#include <QGuiApplication>

#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace norvex;
using norvex::test::kToken;
using test::FakeSite;

namespace {

// A store of a claimed session on the real HTTP client against the fake site's default answers.
class StoreAgainstTheSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The origin feeds the session page, the scoped origin and every expected link, so an
        // empty one would make the rest of the test meaningless.
        ASSERT_FALSE(site.origin().empty());
        bool stored = false;
        bool answered = false;
        // The key store answers through a callback: answered lets the wait know it ran, and stored
        // keeps whether it succeeded, so the assert fails both on a timeout and on a refused
        // store.
        keys->store("device-key", [&](bool ok) {
            stored = ok;
            answered = true;
        });
        ASSERT_TRUE(FakeSite::waitUntil([&] { return answered; }) && stored);
        // The routes are served only after the key is stored, so no store request can go out
        // before the device key exists.
        test::serveSessionStore(site, kToken);
    }
    // Owned as well as claimed, the store may use the whiteboard and still shows where the claim goes.
    std::shared_ptr<SessionStore> makeStore(bool owned)
    {
        SessionInfo info;
        info.site = site.origin();
        info.page = QUrl(QString::fromStdString(site.origin() + "/r/" + kToken));
        info.token = kToken;
        info.claim = "claim-key";
        info.owned = owned;
        // The opener callback records each URL in opened instead of opening it, which lets the
        // first test check where the documents link points.
        StoreServices services{main,
                               std::make_shared<SiteConnection>(SiteConnection{std::make_shared<QtHttpClient>(), keys}),
                               std::make_shared<test::FakeEventStreamClient>(),
                               std::make_shared<test::FakeDefaults>(),
                               std::make_shared<QtClipboard>(),
                               [this](const QUrl& url) { opened.push_back(url); },
                               nullptr,
                               [] { return false; }};
        return SessionStore::create(std::move(services), std::move(info), std::string("me@mail.example"));
    }
    bool settle(const std::function<bool()>& done) { return FakeSite::waitUntil(done); }

    FakeSite site;
    // Members are built in declaration order, so site must come before known, which reads its
    // origin, and main before keys, which takes it.
    test::ScopedOrigin known{site.origin()};
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<DeviceKeyStore> keys =
        std::make_shared<DeviceKeyStore>(std::make_shared<test::FakeSecretStore>(main), main);
    std::vector<QUrl> opened;
};

}  // namespace

TEST_F(StoreAgainstTheSite, AccountSettingsAndTheShareReadGoWithoutTheClaim)
{
    auto store = makeStore(true);
    // Clearing the real clipboard first means the wait's clipboard check can only be met by the
    // link this test copies.
    QGuiApplication::clipboard()->clear();
    store->setKeep(Pref::keepAudio, true);
    store->loadTavik();
    store->saveRouter(15);
    store->openSetup();
    store->copyWhiteboardLink();
    store->openDocuments();
    const std::string link = site.origin() + "/s/board-" + kToken;
    // The wait needs nine requests, one for each entry in claimFor, plus a loaded tavik and
    // router, a finished setup, an opened URL and the whiteboard link on the clipboard.
    ASSERT_TRUE(settle([&] {
        return site.requests().size() == 9 && store->tavik() && store->router() && !store->setupLoading() &&
               !opened.empty() && QGuiApplication::clipboard()->text().toStdString() == link;
    }));

    const std::string board = "/api/board/board-" + kToken + "/share";
    const std::map<std::string, bool> claimFor = {
        {"PUT /api/me/recording", false},
        {"GET /api/me", false},
        {"PUT /api/me/router", false},
        {"GET " + board, false},
        {"GET /api/agents", true},
        {"GET /api/me/connected", true},
        {"GET /api/runs/" + kToken + "/agents", true},
        {"GET /api/runs/" + kToken + "/board", true},
        {"GET /api/runs/" + kToken + "/doc", true},
    };
    // With nine requests and nine distinct keys in seen, each expected request appears exactly
    // once.
    std::set<std::string> seen;
    for (const FakeSite::Request& request : site.requests()) {
        const std::string key = request.method + " " + request.target;
        seen.insert(key);
        // Any request outside the table fails at once, and the key is streamed so the failure
        // names it.
        ASSERT_TRUE(claimFor.contains(key)) << key;
        EXPECT_EQ(request.header("Authorization"), "Bearer device-key") << key;
        EXPECT_EQ(request.hasHeader("X-Norvex-Claim-Key"), claimFor.at(key)) << key;
        if (request.hasHeader("X-Norvex-Claim-Key")) {
            EXPECT_EQ(request.header("X-Norvex-Claim-Key"), "claim-key");
        }
    }
    EXPECT_EQ(seen.size(), claimFor.size());

    // Opening the documents reuses the session page URL with a documents fragment.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromStdString(site.origin() + "/r/" + kToken + "#documents"))});
    EXPECT_TRUE(store->prefs().keepAudio);
    EXPECT_EQ(store->router()->sec, 15);
    EXPECT_EQ(store->sessionAgents().size(), 2u);
}

TEST_F(StoreAgainstTheSite, AddingAnAgentSavesTheSessionsListAndNoClaimAfterTheSave)
{
    // The store starts unowned, so saving it to the account is what should drop the claim.
    auto store = makeStore(false);
    store->saveToAccount();
    // The wait ends only when the claim is gone and the save has finished, so every later request
    // is built without it.
    ASSERT_TRUE(settle([&] { return !store->info().claim && !store->saving(); }));
    store->openSetup();
    ASSERT_TRUE(settle([&] { return !store->setupLoading() && store->sessionAgents().size() == 2; }));
    AgentDraft draft;
    draft.name = "Budget keeper";
    draft.instructions = "Watches the money spent.";
    store->setDraft(draft);
    store->addAgent();
    ASSERT_TRUE(settle([&] { return store->sessionAgents().size() == 3; })) << store->setupError();

    EXPECT_EQ(store->sessionAgents().back(), (SessionAgent{"agent-1", "Budget keeper"}));
    for (const FakeSite::Request& request : site.requests()) {
        // The save request itself is left out of the check, and every other request must lack the
        // claim header.
        if (request.target.ends_with("/save")) continue;
        EXPECT_FALSE(request.hasHeader("X-Norvex-Claim-Key")) << request.method << " " << request.target;
    }
}
