/*
 * Tests a SessionStore from construction through start and close. It covers what the constructor
 * fills in from the session and the account, an idle store that never contacts the site, what
 * start opens and polls and what close stops, the toast timer, and which setters publish change
 * signals. StoreFixture supplies a fake HTTP client, event stream, clock and clipboard. Advancing
 * the fake clock is what fires polls and timers, and settle lets pending replies arrive.
 */
#include "StoreFixture.h"

#include <gtest/gtest.h>

using namespace norvex;
using test::SignalCounts;
using test::StoreFixture;

namespace {
using Account = std::optional<std::string>;
using Address = std::optional<std::string>;
}  // namespace

// The saved address is filled only for an owned session with a non-empty account. A claimed
// session gets the field but no saved address, and a missing or empty account fills nothing. Until
// start(), no request is sent and no stream is opened.
TEST(SessionStore, ConstructionFillsTheNotesAddressOnlyForTheAccountsOwnSession)
{
    const struct {
        bool owned;
        Account account;
        std::string field;
        Address saved;
    } cases[] = {
        {true, std::nullopt, "", std::nullopt},
        {true, "", "", std::nullopt},
        {true, "ann@x.example", "ann@x.example", "ann@x.example"},
        {false, std::nullopt, "", std::nullopt},
        {false, "", "", std::nullopt},
        {false, "ann@x.example", "ann@x.example", std::nullopt},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        // Owned sessions carry no claim, and claimed ones carry "claim-1".
        auto store = f.make(f.session(c.owned, c.owned ? std::nullopt : Account("claim-1")), c.account);
        const std::string name = std::string(c.owned ? "owned" : "claimed") + " with " + c.account.value_or("none");
        EXPECT_EQ(store->emailField(), c.field) << name;
        EXPECT_EQ(store->emailSaved(), c.saved) << name;
        EXPECT_EQ(store->prefs().account, c.account) << name;
        EXPECT_EQ(store->account(), c.account) << name;
        EXPECT_TRUE(store->hasSession());
        EXPECT_EQ(store->rec(), SessionStore::Rec::recording);
        EXPECT_TRUE(f.sent().empty()) << "nothing is asked before start()";
        EXPECT_EQ(f.events->openCount(), 0u);
    }
}

// Traced rows: the saved address is filled only for an owned, unfinished session whose field is
// untouched and which has nothing saved yet. The field is filled whenever it is empty, even if it
// was touched or the session finished. A typed field or an already saved address stays.
// prefs().account always follows the new account.
TEST(SessionStore, AnAccountArrivingLaterFillsTheAddressAsTheSessionAllows)
{
    const struct {
        const char* name;
        bool owned;
        Address savedBefore;
        std::string fieldBefore;
        bool touched;
        bool finished;
        Account account;
        Address saved;
        std::string field;
    } cases[] = {
        {"own session", true, std::nullopt, "", false, false, "ann@x.example", "ann@x.example", "ann@x.example"},
        {"claimed session: the field only", false, std::nullopt, "", false, false, "ann@x.example", std::nullopt,
         "ann@x.example"},
        {"browser sessions only", true, std::nullopt, "", false, false, "", std::nullopt, ""},
        {"signed out", true, std::nullopt, "", false, false, std::nullopt, std::nullopt, ""},
        {"an address already saved stays", true, "bob@x.example", "bob@x.example", false, false, "ann@x.example",
         "bob@x.example", "bob@x.example"},
        {"changed by the person: only an empty field", true, std::nullopt, "", true, false, "ann@x.example",
         std::nullopt, "ann@x.example"},
        {"finished: only an empty field", true, std::nullopt, "", false, true, "ann@x.example", std::nullopt,
         "ann@x.example"},
        {"a typed field stays", true, std::nullopt, "typed", true, false, "ann@x.example", std::nullopt, "typed"},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        auto store = f.make(f.session(c.owned, c.owned ? std::nullopt : Account("claim-1")));
        store->setEmailSaved(c.savedBefore);
        store->setEmailField(c.fieldBefore);
        if (c.touched) store->setEmailTouched();
        if (c.finished) store->take("", R"({"finished":true})");
        store->setAccount(c.account);
        EXPECT_EQ(store->emailSaved(), c.saved) << c.name;
        EXPECT_EQ(store->emailField(), c.field) << c.name;
        EXPECT_EQ(store->prefs().account, c.account) << c.name;
    }
}

// The idle store has no session: settings are shown, recording is ended, and the token is empty.
// Over 120 s, none of the actions below sends a request or opens a stream. connected() still
// reports true, and close may be called twice.
TEST(SessionStore, TheIdleStoreShowsSettingsAndNeverTalksToTheSite)
{
    StoreFixture f;
    auto store = SessionStore::createIdle(f.services(), ORIGINS[0], std::string("ann@x.example"));
    EXPECT_FALSE(store->hasSession());
    EXPECT_TRUE(store->showSettings());
    EXPECT_EQ(store->rec(), SessionStore::Rec::ended);
    EXPECT_EQ(store->info().page.toString().toStdString(), ORIGINS[0]);
    EXPECT_EQ(store->info().token, "");
    EXPECT_EQ(store->emailField(), "") << "the idle store fills in no address";
    EXPECT_EQ(store->prefs().account, Account("ann@x.example"));

    store->setRecording(SessionStore::Rec::recording);
    store->setRecording(SessionStore::Rec::ended);
    store->chooseTranslate("de");
    store->take("turn", R"({"t":1,"text":"hello"})");
    f.time->advance(Millis(120000));
    EXPECT_TRUE(f.sent().empty());
    EXPECT_EQ(f.events->openCount(), 0u);
    EXPECT_TRUE(store->connected());
    store->close();
    store->close();
}

// start opens one stream to the live events URL, and the translate options are read once. By 6 s
// the tile and voice polls have run, and one meeting lookup has happened (at 3 s).
TEST(SessionStore, StartConnectsAndCloseStopsEverythingItBegan)
{
    StoreFixture f;
    auto store = f.make(f.session());
    store->close();  // never started: harmless
    store->start();
    ASSERT_EQ(f.events->openCount(), 1u);
    EXPECT_EQ(f.events->latest().request.url, f.live("/events"));
    f.settle();
    EXPECT_EQ(f.sentTo("/translate"), std::vector<std::string>{"GET " + f.runs("/translate")});
    f.time->advance(Millis(6000));
    EXPECT_FALSE(f.sentTo(f.live("/show")).empty()) << "the tile polls";
    EXPECT_FALSE(f.sentTo(f.live("/voice")).empty()) << "the voice agent polls";
    EXPECT_EQ(f.sentTo("/meeting").size(), 1u) << "the first lookup comes after 3 s";

    // The second close is a no-op. After close, a stream end does not reconnect, and 120 s pass
    // without any poll or the meeting lookups at 10 s and 60 s.
    store->close();
    store->close();
    f.http->clearRequests();
    f.events->end();  // a drop after close reconnects nothing
    f.time->advance(Millis(120000));
    EXPECT_EQ(f.events->openCount(), 1u);
    EXPECT_TRUE(f.sentTo(f.live("/show")).empty()) << "the tile poll stopped";
    EXPECT_TRUE(f.sentTo(f.live("/voice")).empty()) << "the voice poll stopped";
    EXPECT_TRUE(f.sentTo("/meeting").empty()) << "the lookups at 10 s and 60 s stopped: the session may be deleted";

    // Ending a closed store shows the end and asks the site nothing.
    store->setRecording(SessionStore::Rec::ended);
    f.settle();
    EXPECT_EQ(store->rec(), SessionStore::Rec::ended);
    EXPECT_TRUE(f.sent().empty());
}

// With replies held, a save is in flight when the session is marked as being deleted. Marking it
// clears the "Link copied" toast, and the save's late reply shows no toast either. Clearing the
// deletion lets start open a second stream.
TEST(SessionStore, ASessionBeingDeletedIsSaidNothingOfAndOneKeptIsFollowedAgain)
{
    StoreFixture f;
    auto store = f.make(f.session(), std::string("ann@x.example"));
    store->start();
    f.http->holdReplies(true);
    store->saveToAccount();
    store->flash("Link copied");
    store->close();
    store->setDeletion(SessionStore::Deletion::deleting);
    EXPECT_EQ(store->toast(), "") << "it spoke of the session";
    ASSERT_TRUE(f.http->answer("POST", f.live("/save"), HttpResponse{200, "{}"}));
    f.settle();
    EXPECT_EQ(store->toast(), "") << "a session being deleted is not said to be saved";

    store->setDeletion(SessionStore::Deletion::none);
    store->start();
    EXPECT_EQ(f.events->openCount(), 2u);
}

// A site that is not usable stops start from opening a stream or polling, even after 120 s, and
// connected() stays true.
TEST(SessionStore, AnUnusableSiteStartsNothing)
{
    StoreFixture f;
    SessionInfo info = f.session();
    info.site = "not a site";
    auto store = f.make(info);
    store->start();
    f.time->advance(Millis(120000));
    EXPECT_EQ(f.events->openCount(), 0u);
    EXPECT_TRUE(f.sent().empty());
    EXPECT_TRUE(store->connected());
}

// "A" is flashed at 0 and the second text at 2000 ms. A different text "B" lives its own 4 s and
// clears at 6000. Flashing "A" again does not restart the timer, so the first timer clears it at
// 4000. Each case checks 1 ms before the expected moment and at it.
TEST(SessionStore, ToastClearsAfterFourSecondsUnlessReplaced)
{
    const struct {
        const char* name;
        const char* second;   // flashed 2 s after "A"
        Millis clearedAfter;  // from the first flash
    } cases[] = {
        {"another text lives its own 4 s", "B", Millis(6000)},
        {"the same text is cleared by the first timer", "A", Millis(4000)},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        auto store = f.make(f.session());
        store->flash("A");
        f.time->advance(Millis(2000));
        store->flash(c.second);
        // For "B": 6000 − 2000 − 1 = 3999 ms more, reaching 5999 ms from the first flash.
        f.time->advance(c.clearedAfter - Millis(2000) - Millis(1));
        EXPECT_EQ(store->toast(), c.second) << c.name;
        f.time->advance(Millis(1));
        EXPECT_EQ(store->toast(), "") << c.name;
    }
}

// Other clipboard types are removed before the page address is written as plain text.
TEST(SessionStore, CopyLinkPutsThePageOnTheClipboard)
{
    StoreFixture f;
    auto store = f.make(f.session());
    f.clipboard->byType["image/png"] = "old picture";
    store->copyLink();
    EXPECT_EQ(f.clipboard->plainText, f.site("/r/") + StoreFixture::kToken);
    EXPECT_TRUE(f.clipboard->byType.empty()) << "the clipboard is emptied first";
    EXPECT_EQ(store->toast(), "Link copied");
}

// Setting values equal to the current ones publishes nothing. Ending twice fires window once and
// asks for the meeting only once more.
TEST(SessionStore, RecordingStateAndPushedFieldsPublishOnlyRealChanges)
{
    StoreFixture f;
    auto store = f.make(f.session());
    SignalCounts signals(*store);
    store->setRecording(SessionStore::Rec::recording);
    store->setMicMuted(false);
    store->setPrefs(store->prefs());
    store->setTab(SessionStore::Tab::transcript);
    EXPECT_EQ(signals.fired(), "");

    store->setRecording(SessionStore::Rec::ended);
    store->setRecording(SessionStore::Rec::ended);
    f.settle();
    EXPECT_EQ(signals["window"], 1);
    EXPECT_EQ(f.sentTo("/meeting").size(), 1u) << "the meeting is asked once more, once";
}
