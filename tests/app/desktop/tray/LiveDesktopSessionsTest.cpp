// What the tray reads of a real session store, and the word that it may have changed.
#include "app/desktop/tray/LiveDesktopSessions.h"
#include "store/SessionStore.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace norvex;

TEST(LiveDesktopSessions, SaysWhenWhatTheMenuShowsOfASessionMayHaveChanged)
{
    test::StoreFixture f;
    const std::shared_ptr<SessionStore> store = f.make(f.session(false), std::string("ana@mail.example"));
    LiveDesktopSessions sessions([store](const std::shared_ptr<AppStore>&) { return store; }, WindowServices{});
    const std::shared_ptr<AppStore> shown;  // the app's side of the store, which `storeOf` looks through
    int told = 0;
    sessions.watch(shown, [&told] { ++told; });
    const struct {
        const char* change;
        std::function<void()> make;
        std::function<bool(const StoreFacts&)> holds;
    } cases[] = {
        {"the assistant's mode", [&] { store->take("tavik", R"({"mode":"voice","call":true})"); },
         [](const StoreFacts& facts) { return facts.tavikMode == "voice" && facts.tavikCall; }},
        {"saved to the account",
         [&] {
             f.http->replyFromNow("POST", f.live("/save"), HttpResponse{200, "{}"});
             store->saveToAccount();
             f.settle();
         },
         [](const StoreFacts& facts) { return facts.owned; }},
        {"a voice agent joins",
         [&] {
             f.http->reply("GET", f.live("/voice"), 200, R"({"active":true,"agent":{"name":"Ava"}})");
             store->start();
             f.settle();
         },
         [](const StoreFacts& facts) { return facts.activeVoiceAgent == "Ava"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const int before = told;
        c.make();
        EXPECT_GT(told, before);
        const std::optional<StoreFacts> facts = sessions.facts(shown);
        ASSERT_TRUE(facts);
        EXPECT_TRUE(c.holds(*facts));
    }
    store->close();
}
