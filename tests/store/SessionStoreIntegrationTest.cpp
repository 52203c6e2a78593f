// A session store on the real HTTP and event-stream clients against the fake TLS site, with the
// desktop's real clipboard.
#include "assistant/SiteFixture.h"
#include "platform/desktop/linux/QtClipboard.h"
#include "platform/net/qt/QtEventStreamClient.h"
#include "platform/net/qt/QtHttpClient.h"
#include "store/SessionStore.h"
#include "support/FakeSite.h"
#include "support/FakeSiteSessionStore.h"
#include "support/ScopedOrigin.h"
#include "support/TestToken.h"
#include "util/ThreadScheduler.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace norvex;
using norvex::test::kToken;
using test::FakeSite;
using Reply = FakeSite::Reply;

namespace {

// Stored in the key store before every test. Every request except the page and the event stream
// must carry it as a Bearer token, which is checked at the end of the main test.
constexpr const char* kDeviceKey = "device-key-1";

// An empty name leaves out the "event:" line, so the data arrives as an unnamed event. SetUp uses
// this for the snapshot.
std::string eventText(const std::string& name, const Json::Value& data)
{
    return (name.empty() ? "" : "event: " + name + "\n") + "data: " + Json::compact(data) + "\n\n";
}

// start is the turn number times 1000, so turn 2 starts at 2000.
Json::Value turn(int number, const std::string& text)
{
    return {{"t", number}, {"speaker", "Speaker A"}, {"start", number * 1000}, {"text", text}};
}

class SessionStoreIntegration : public ::testing::Test {
protected:
    // Stores the device key and waits for its callback before anything else. It then serves the
    // fake site's store routes and makes the events route answer with a comment line, a snapshot
    // (one turn, an alias, display d1 at rev 1) and a sync at 0.
    void SetUp() override
    {
        ASSERT_FALSE(site.origin().empty());
        bool stored = false;
        bool answered = false;
        keys->store(kDeviceKey, [&](bool ok) {
            stored = ok;
            answered = true;
        });
        // Fails unless the store both answered and reported success.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return answered; }) && stored);
        test::serveSessionStore(site, kToken);
        const Json::Value snapshot{
            {"turns", {turn(1, "We start with the ferry.")}},
            {"aliases", {{"Speaker A", "Ana"}}},
            {"displays", {{"d1", {{"agent", "Researcher"}, {"title", "Findings"}, {"rev", 1}}}}}};
        site.reply("GET", live("/events"),
                   Reply::events({": hello\n\n", eventText("", snapshot), eventText("sync", {{"patchSeq", 0}})}, true));
    }
    // Closing stops the stream and the polls the store started, so nothing keeps running past the
    // test.
    void TearDown() override
    {
        if (store) store->close();
    }

    static std::string live(const std::string& rest) { return std::string("/api/live/") + kToken + rest; }
    static std::string runs(const std::string& rest) { return std::string("/api/runs/") + kToken + rest; }

    // Real Qt HTTP and event-stream clients plus the desktop clipboard, with fakes elsewhere. URLs
    // the store asks to open are collected in opened.
    StoreServices services()
    {
        return {main,
                std::make_shared<SiteConnection>(SiteConnection{std::make_shared<QtHttpClient>(), keys}),
                std::make_shared<QtEventStreamClient>(),
                std::make_shared<test::FakeDefaults>(),
                std::make_shared<QtClipboard>(),
                [this](const QUrl& address) { opened.push_back(address); },
                std::make_shared<test::FakeImageFileChooser>(),
                [] { return false; }};
    }
    SessionInfo session() const
    {
        return {QUrl(QString::fromStdString(site.origin() + "/r/" + kToken)),
                site.origin(),
                kToken,
                std::string("claim-1"),
                false,
                std::chrono::system_clock::now()};
    }
    // Polls until the condition holds or FakeSite::waitUntil gives up, and reports which happened.
    static bool until(const std::function<bool()>& condition) { return FakeSite::waitUntil(condition); }

    FakeSite site;
    test::ScopedOrigin origin{site.origin()};
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>(main);
    std::shared_ptr<DeviceKeyStore> keys = std::make_shared<DeviceKeyStore>(secrets, main);
    std::vector<QUrl> opened;
    std::shared_ptr<SessionStore> store;
};

}  // namespace

TEST_F(SessionStoreIntegration, AStartedStoreFollowsTheSessionAndSendsTheRightKeys)
{
    // Turns and connection are awaited first, because the snapshot arrives asynchronously over the
    // real stream client.
    store = SessionStore::create(services(), session(), std::nullopt);
    int owned = 0;
    store->onOwned = [&] { ++owned; };
    store->start();
    ASSERT_TRUE(until([&] { return store->turns().size() == 1 && store->connected(); }));
    ASSERT_TRUE(until([&] { return !store->translateOptions().empty(); }));

    // Patches, a partial line and a new display revision; the transcript is translated as it grows.
    store->chooseTranslate("de");
    site.push(live("/events"),
              eventText("patch", {{"patchSeq", 1},
                                  {"append",
                                   {{"turns", {{"from", 1}, {"items", {turn(2, "The berth is 7.2 m.")}}}},
                                    {"research",
                                     {{"from", 0},
                                      {"items",
                                       {{{"id", "c1"},
                                         {"kind", "agent"},
                                         {"agent", "Researcher"},
                                         {"headline", "Speaker A is right"}}}}}}}}}) +
                  eventText("partial", {{"id", "p"}, {"speaker", "Speaker B"}, {"text", "And the ferry"}}) +
                  eventText("patch", {{"patchSeq", 2},
                                      {"set", {{"displays", {{"d1", {{"agent", "Researcher"}, {"rev", 2}}}}}}}}));
    // Three turns: the snapshot's turn, the appended turn 2, and the partial line.
    ASSERT_TRUE(until([&] { return store->turns().size() == 3 && store->displays().at(0).rev == 2; }));
    // The card reads "Speaker A is right", but the snapshot's alias is applied to the headline.
    EXPECT_EQ(store->cards().at(0).headline, "Ana is right");
    // Translations are keyed by language and turn number. Two are expected, and the fake site
    // answers turn 2 with "de: turn 2".
    ASSERT_TRUE(until([&] { return store->translations().size() == 2 && !store->translateRunning(); }));
    EXPECT_EQ(store->translations().at({"de", 2}).text, "de: turn 2");

    // A gap: the store asks for a fresh snapshot by opening the stream again.
    site.push(live("/events"), eventText("patch", {{"patchSeq", 9}}));
    ASSERT_TRUE(until([&] { return site.requests("GET", live("/events")).size() == 2; }));
    // The reopened stream gets the same snapshot and sync from the fake site, which clears
    // needsResync.
    ASSERT_TRUE(until([&] { return !store->model().needsResync && store->connected(); }));

    // The meeting, once more when the recording ends; the voice and tile polls run.
    store->setRecording(SessionStore::Rec::ended);
    ASSERT_TRUE(until([&] { return store->meeting().has_value(); }));
    EXPECT_EQ(store->meeting()->title, "Harbour planning");
    ASSERT_TRUE(until([&] { return !site.requests("GET", live("/show")).empty(); }));
    ASSERT_TRUE(until([&] { return !site.requests("GET", live("/voice")).empty(); }));

    // The display window fetches its file with no key and no claim.
    const auto display = store->displayModel("d1");
    ASSERT_NE(display, nullptr);
    display->setOpen(true);
    ASSERT_TRUE(until([&] { return display->display().has_value(); }));
    EXPECT_EQ(display->display()->title, "Findings");
    EXPECT_FALSE(store->unread("d1"));

    // Checks the system clipboard, not a fake, against the page address.
    store->copyLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), site.origin() + "/r/" + kToken);

    // Saved to the account: from then on no request carries the claim.
    store->setAccount(std::string("you@mail.example"));
    store->saveToAccount();
    ASSERT_TRUE(until([&] { return store->info().owned && !store->saving(); }));
    EXPECT_EQ(owned, 1);
    ASSERT_TRUE(until([&] { return store->emailSaved() == std::optional<std::string>("you@mail.example"); }));
    store->setTavikMode("text");
    ASSERT_TRUE(until([&] { return !site.requests("POST", live("/tavik/mode")).empty(); }));
    store->close();

    // saving becomes true only after the save request itself is checked, so the save still carries
    // the claim and every later request must not.
    bool saving = false;
    for (const FakeSite::Request& request : site.requests()) {
        SCOPED_TRACE(request.method + " " + request.target);
        // The page and the event stream carry neither the device key nor the claim.
        if (request.target.starts_with("/r/") || request.target == live("/events")) {
            EXPECT_FALSE(request.hasHeader("Authorization"));
            EXPECT_FALSE(request.hasHeader("X-Norvex-Claim-Key"));
            continue;
        }
        EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + kDeviceKey);
        // Everything that arrived before the save was sent with the claim.
        if (!saving) {
            EXPECT_EQ(request.header("X-Norvex-Claim-Key"), "claim-1");
        }
        if (request.target == live("/save")) saving = true;
    }
    EXPECT_TRUE(saving);
    // Each of these requests is sent exactly once after the save, and neither one carries the
    // claim.
    for (const char* after : {"/notify", "/tavik/mode"}) {
        const auto sent = site.requests("POST", live(after));
        ASSERT_EQ(sent.size(), 1u) << after;
        EXPECT_FALSE(sent.front().hasHeader("X-Norvex-Claim-Key")) << after;
    }
}

TEST_F(SessionStoreIntegration, DemoContentNeedsNoSite)
{
    store = SessionStore::create(services(), session(), std::nullopt);
    store->loadDemo();
    store->loadDemoSetup();
    store->setRecording(SessionStore::Rec::ended);
    store->chooseTranslate("de");
    // Time for anything sent to arrive.
    FakeSite::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(store->turns().empty());
    EXPECT_EQ(store->sessionAgents().size(), 1u);
    EXPECT_TRUE(site.requests().empty());
}
