/*
 * Tests how a SessionStore takes named stream events (turn, partial, patch, sync, status, tavik
 * and unnamed or "message" snapshots), what each one changes, and which signals it publishes.
 * Every test starts from IntakeFixture, which feeds a snapshot and then a sync at patchSeq 0, so a
 * patch numbered 1 is the next one in order. The tests read results back through SignalCounts, the
 * assistant getters, display models and seen revisions. They also drive the fake event stream and
 * the fake clock to check how the stream restarts after a gap or a dropped connection.
 */
#include "StoreFixture.h"

#include <gtest/gtest.h>

using namespace norvex;
using test::SignalCounts;
using test::StoreFixture;

namespace {

// The baseline that every intake case is measured against: one turn, one agent card whose headline
// names "Speaker A", displays L1 at rev 1 and L2 at rev 5, no busy markers, and a report. The
// "same" cases below repeat these values exactly, so they should change nothing.
const char* const kSnapshot = R"({
  "turns": [{"t": 1, "speaker": "Speaker A", "start": 0, "text": "Hello"}],
  "research": [{"id": "c1", "kind": "agent", "agent": "Skeptic", "headline": "Speaker A is sure"}],
  "displays": {"L1": {"agent": "Skeptic", "title": "Claims", "rev": 1},
               "L2": {"agent": "Numbers", "title": "Sums", "rev": 5}},
  "busy": {},
  "report": {"title": "Ferry"}
})";

// A store that has taken a snapshot and its number.
struct IntakeFixture : StoreFixture {
    // The store is built by the base fixture, so its HTTP, stream and time services are the fakes
    // that the tests drive.
    std::shared_ptr<SessionStore> store = make(session(true, std::nullopt));

    // The unnamed event is taken as the snapshot, and the sync that follows fixes the expected
    // sequence. That is why patches below use patchSeq 1 and why a patchSeq of 0 counts as old.
    IntakeFixture()
    {
        store->take("", kSnapshot);
        store->take("sync", R"({"patchSeq":0})");
    }
    // One event in the stream's framing, its data on one line.
    static std::string event(const std::string& name, const std::string& data)
    {
        const auto parsed = Json::parse(data);
        return "event: " + name + "\ndata: " + (parsed ? Json::compact(*parsed) : data) + "\n\n";
    }
};

}  // namespace

TEST(SessionStoreIntake, EachEventPublishesOnlyWhatItChanged)
{
    // Notable rows: a speaker alias fires cards because card headlines name speakers. An empty
    // busy object equals the snapshot's busy, so it fires nothing. A patch at patchSeq 0 is older
    // than the sync and is ignored. An empty tavik object matches a fresh store's assistant state.
    // An empty partial line fires nothing.
    const struct {
        const char* name;
        const char* event;
        const char* data;
        // The expected fired() text; an empty string means no signal may fire.
        const char* fired;
    } cases[] = {
        {"the same turn again", "turn", R"({"t":1,"speaker":"Speaker A","start":0,"text":"Hello"})", ""},
        {"a new turn", "turn", R"({"t":2,"text":"Next"})", "turnsx1"},
        {"a partial line", "partial", R"({"id":"p","text":"Hel"})", "turnsx1"},
        {"an empty partial line is not shown", "partial", R"({"id":"p","text":""})", ""},
        {"the same turns in a patch", "patch",
         R"({"patchSeq":1,"append":{"turns":{"from":0,"items":[{"t":1,"speaker":"Speaker A","start":0,"text":"Hello"}]}}})",
         ""},
        {"a card", "patch", R"({"patchSeq":1,"append":{"research":{"from":1,"items":[{"id":"c2","kind":"fact"}]}}})",
         "cardsx1"},
        {"busy", "patch", R"({"patchSeq":1,"set":{"busy":{"research":{"since":"2026-10-16T12:00:00Z"}}}})", "busyx1"},
        {"the same busy markers", "patch", R"({"patchSeq":1,"set":{"busy":{}}})", ""},
        {"a new revision", "patch",
         R"({"patchSeq":1,"set":{"displays":{"L1":{"agent":"Skeptic","title":"Claims","rev":2}}}})", "displaysx1"},
        {"a speaker's name", "patch", R"({"patchSeq":1,"set":{"aliases":{"Speaker A":"Hanne"}}})", "cardsx1"},
        {"the summary", "patch", R"({"patchSeq":1,"set":{"report":{"title":"Berth"}}})", "summaryx1"},
        {"finished", "", R"({"finished":true})", "finishedx1"},
        {"status", "status", R"({"state":"listening"})", ""},
        {"a name nobody reads", "other", R"({"t":3})", ""},
        {"unreadable data", "turn", "{not json", ""},
        {"an old patch", "patch", R"({"patchSeq":0,"set":{"busy":{"x":{}}}})", ""},
        {"the assistant speaks", "tavik", R"({"speaking":true})", "assistantx1"},
        {"the assistant as it was", "tavik", R"({})", ""},
    };
    // Each row gets a fresh fixture so no row sees another's changes. SignalCounts attaches after
    // the fixture's snapshot and sync, so those two events are not counted.
    for (const auto& c : cases) {
        IntakeFixture f;
        SignalCounts signals(*f.store);
        f.store->take(c.event, c.data);
        EXPECT_EQ(signals.fired(), c.fired) << c.name;
    }
}

// Each row first sets every field (speaking, working, mode "paused", why "bot", call). It then
// checks that the second event replaces all five rather than merging: a field that is missing or
// has the wrong type falls back to false or to no mode. "Bot" with a capital does not count as
// bot, mode 3 is no string, call 1 is no bool, and an array or unreadable data resets everything.
TEST(SessionStoreIntake, TheAssistantEventSetsAllFiveFields)
{
    const struct {
        const char* data;
        bool speaking;
        bool working;
        std::optional<std::string> mode;
        bool whyBot;
        bool call;
    } cases[] = {
        {R"({"speaking":true})", true, false, std::nullopt, false, false},
        {R"({"speaking":true,"working":true,"mode":"text","why":"bot","call":true})", true, true, "text", true, true},
        {R"({"why":"Bot","mode":3,"call":1})", false, false, std::nullopt, false, false},
        {R"({"mode":"voice","extra":1})", false, false, "voice", false, false},
        {R"([true])", false, false, std::nullopt, false, false},
        {"not json", false, false, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        IntakeFixture f;
        f.store->take("tavik", R"({"speaking":true,"working":true,"mode":"paused","why":"bot","call":true})");
        f.store->take("tavik", c.data);
        EXPECT_EQ(f.store->tavikSpeaking(), c.speaking) << c.data;
        EXPECT_EQ(f.store->tavikWorking(), c.working) << c.data;
        EXPECT_EQ(f.store->tavikMode(), c.mode) << c.data;
        EXPECT_EQ(f.store->tavikWhyBot(), c.whyBot) << c.data;
        EXPECT_EQ(f.store->tavikCall(), c.call) << c.data;
        // Assistant events leave the transcript alone: the snapshot's single turn is all there is.
        EXPECT_EQ(f.store->turns().size(), 1u) << "the model never sees it";
    }
}

// A dropped stream clears speaking and working only, while mode, why and call keep their last
// values. A second stream opens 1000 ms after the drop. Once the session is finished, a later busy
// tavik event followed by a status refresh still leaves speaking and working false.
TEST(SessionStoreIntake, ALostConnectionOrAFinishedSessionStopsTheAssistantsActivity)
{
    IntakeFixture f;
    f.store->start();
    f.events->answer(200);
    const char* busyAssistant = R"({"speaking":true,"working":true,"mode":"text","why":"bot","call":true})";
    f.store->take("tavik", busyAssistant);
    // Ends the open stream with a transport error, the way a lost connection arrives.
    f.events->end(TransportError{"reset"});
    EXPECT_FALSE(f.store->connected());
    EXPECT_FALSE(f.store->tavikSpeaking());
    EXPECT_FALSE(f.store->tavikWorking());
    EXPECT_EQ(f.store->tavikMode(), "text");
    EXPECT_TRUE(f.store->tavikWhyBot());
    EXPECT_TRUE(f.store->tavikCall());
    f.time->advance(Millis(1000));
    ASSERT_EQ(f.events->openCount(), 2u);
    f.events->answer(200);
    EXPECT_TRUE(f.store->connected());

    // The finished flag arrives as an unnamed event, like a snapshot.
    f.store->take("", R"({"finished":true})");
    f.store->take("tavik", busyAssistant);
    f.store->take("status", R"({"state":"done"})");
    EXPECT_TRUE(f.store->finished());
    EXPECT_FALSE(f.store->tavikSpeaking()) << "every refresh of a finished session clears it";
    EXPECT_FALSE(f.store->tavikWorking());
}

// Only on the agents tab does an arriving card mark cards as seen: the snapshot's card plus c2
// gives 2. On the transcript tab the count stays 0.
TEST(SessionStoreIntake, CardsArrivingOnTheAgentsTabCountAsSeen)
{
    for (const auto tab : {SessionStore::Tab::agents, SessionStore::Tab::transcript}) {
        IntakeFixture f;
        f.store->setTab(tab);
        f.store->take("patch",
                      R"({"patchSeq":1,"append":{"research":{"from":1,"items":[{"id":"c2","kind":"fact"}]}}})");
        EXPECT_EQ(f.store->seenCards(), tab == SessionStore::Tab::agents ? 2 : 0);
    }
}

// After the sync at 0, patchSeq 5 skips 1 to 4, so the first stream is cancelled and a second is
// opened. Until a snapshot arrives, the first event of a burst opens another stream (3 opens), and
// the patch in the same burst adds none. The third stream's snapshot, sent as "message", followed
// by sync 9 and patch 10 in order, opens nothing more and leaves the store connected.
TEST(SessionStoreIntake, AGapRestartsTheStreamOncePerEventUntilASnapshot)
{
    IntakeFixture f;
    f.store->start();
    f.events->answer(200);
    f.events->feed(f.event("patch", R"({"patchSeq":5})"));
    EXPECT_EQ(f.events->openCount(), 2u);
    EXPECT_TRUE(f.events->streams()[0]->cancelled);
    f.events->answer(200);
    f.events->feed(f.event("turn", R"({"t":2,"text":"x"})") + f.event("patch", R"({"patchSeq":1})"));
    EXPECT_EQ(f.events->openCount(), 3u) << "one restart for the first event of the burst";
    f.events->answer(200);
    f.events->feed(f.event("message", kSnapshot) + f.event("sync", R"({"patchSeq":9})") +
                   f.event("patch", R"({"patchSeq":10})"));
    EXPECT_EQ(f.events->openCount(), 3u);
    EXPECT_TRUE(f.store->connected());
}

// Models exist only for listed displays (L9 gives null). None is made until asked for, a second
// request returns the same pointer, and displayFor looks a display up by its agent name.
TEST(SessionStoreIntake, DisplayModelsAreMadeOnceForListedDisplays)
{
    IntakeFixture f;
    EXPECT_EQ(f.store->displayModel("L9"), nullptr);
    EXPECT_TRUE(f.store->displayModels().empty());
    const auto model = f.store->displayModel("L1");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(f.store->displayModel("L1"), model);
    EXPECT_EQ(model->meta().rev, 1);
    EXPECT_EQ(f.store->displayFor("Numbers")->id, "L2");
    EXPECT_FALSE(f.store->displayFor("Nobody"));

    // Aliases reach the model, and a new revision moves it along.
    f.store->take("patch",
                  R"({"patchSeq":1,"set":{"aliases":{"Speaker A":"Hanne"},
                      "displays":{"L1":{"agent":"Skeptic","title":"Speaker A's claims","rev":3}}}})");
    // The alias reaches both the model's alias map and its title, so "Speaker A's claims" is shown
    // with the speaker's alias in place of the name.
    EXPECT_EQ(model->aliasMap().at("Speaker A"), "Hanne");
    EXPECT_EQ(model->meta().rev, 3);
    EXPECT_EQ(model->meta().title, "Hanne's claims");

    // A display dropped from the list keeps its model as it was.
    f.store->take("patch", R"({"patchSeq":2,"set":{"displays":{},"aliases":{}}})");
    // The displays list and the aliases are both emptied, yet the one model made so far stays in
    // the map with rev 3 and its old alias.
    EXPECT_EQ(f.store->displayModels().size(), 1u);
    EXPECT_EQ(model->meta().rev, 3);
    EXPECT_EQ(model->aliasMap().at("Speaker A"), "Hanne");
}

// L2 is unread at rev 5, and an unlisted L9 is never unread. onSeen(5) clears L2, onSeen(2) cannot
// lower it, and onSeen(0) records nothing. These three calls publish seenRev once. Rev 6 then
// makes L2 unread again.
TEST(SessionStoreIntake, SeenRevisionsOnlyRise)
{
    IntakeFixture f;
    SignalCounts signals(*f.store);
    EXPECT_TRUE(f.store->unread("L2"));
    EXPECT_FALSE(f.store->unread("L9"));
    const auto model = f.store->displayModel("L2");
    model->onSeen(5);
    EXPECT_FALSE(f.store->unread("L2"));
    model->onSeen(2);
    EXPECT_EQ(f.store->seenRev().at("L2"), 5) << "marking an older revision keeps the newer";
    f.store->displayModel("L1")->onSeen(0);
    EXPECT_FALSE(f.store->seenRev().contains("L1")) << "revision 0 enters nothing";
    EXPECT_EQ(signals["seenRev"], 1);

    f.store->take("patch", R"({"patchSeq":1,"set":{"displays":{"L2":{"agent":"Numbers","rev":6}}}})");
    EXPECT_TRUE(f.store->unread("L2"));
}

// Nothing is marked removed while the session's agents are unknown. Once the demo setup lists only
// Skeptic, the Numbers display (L2) becomes removed. A display made later for Numbers (L3) is
// removed from the start.
TEST(SessionStoreIntake, DisplaysOfAgentsThatLeftAreMarkedRemovedOnceTheAgentsAreKnown)
{
    IntakeFixture f;
    const auto numbers = f.store->displayModel("L2");
    const auto skeptic = f.store->displayModel("L1");
    EXPECT_FALSE(numbers->removed()) << "the session's agents are not known yet";
    f.store->loadDemoSetup();  // the session's agents: one "Skeptic"
    EXPECT_TRUE(numbers->removed());
    EXPECT_FALSE(skeptic->removed());
    f.store->take("patch", R"({"patchSeq":1,"set":{"displays":{"L3":{"agent":"Numbers","rev":1}}}})");
    EXPECT_TRUE(f.store->displayModel("L3")->removed()) << "marked when made";
}
