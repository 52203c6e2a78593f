/*
 * Drives a SessionModel with a long seeded random event stream and checks LiveViews against it.
 * RandomStream behaves like a site: it sends a sync number after each snapshot, then numbered
 * patches with rare gaps, plus turns, partial lines and status events. It reads the model's
 * snapshot to choose where appends start. After every event, each LiveViews copy must equal the
 * model's full reading, and each Changed flag must match a real difference. The second test uses
 * changedAt revisions to show that views reread only what an event touched.
 */
#include "site/LiveViews.h"

#include <gtest/gtest.h>

#include <random>

using namespace norvex;

namespace {

// A stream of snapshots, patches (numbered right, now and then with a gap), turn events and partial
// lines over a few keys and a small pool of texts, so that repeats and corrections are common.
class RandomStream {
public:
    // A fixed seed makes every run identical, so a failing step can be replayed from its printed
    // seed and step.
    explicit RandomStream(unsigned seed) : random_(seed) {}

    // The roll from 0 to 99 picks the event: below 3 a snapshot (3%), up to 64 a patch (62%), up
    // to 79 a turn (15%), up to 96 a partial line (17%), and the remaining 3% a status event. A
    // snapshot clears synced_, so the next call sends the sync number first.
    std::pair<std::string, std::string> next(const SessionModel& model)
    {
        // As a site does: a number after each snapshot, then numbered patches.
        if (!synced_) {
            synced_ = true;
            return {"sync", Json::compact({{"patchSeq", seq_}})};
        }
        const int roll = pick(100);
        if (roll < 3) {
            synced_ = false;
            return {"", Json::compact(snapshot())};
        }
        if (roll < 65) return {"patch", Json::compact(patch(model))};
        if (roll < 80) return {"turn", Json::compact(turn())};
        if (roll < 97) return {"partial", Json::compact(partial())};
        return {"", R"({"finished":false})"};
    }

private:
    // Returns a uniform value from 0 to count - 1; count must be at least 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    // The pool is small and includes an empty text, so edits often replace a value with an equal
    // one.
    std::string text()
    {
        static const char* const texts[] = {"", "Speaker A asked", "the berth is 7.2 m", "Speaker B agrees",
                                            "(typed in the chat) see the survey"};
        return texts[pick(5)];
    }

    Json::Value turn()
    {
        // Turn numbers 1 to 12 and starts from 0 to 4000 ms in whole seconds make clashes between
        // turns common.
        return {{"t", 1 + pick(12)}, {"speaker", "Speaker A"}, {"start", pick(5) * 1000}, {"text", text()}};
    }
    Json::Value card()
    {
        // With only six ids, a card often arrives again under an id the model already holds.
        return {{"id", "c" + std::to_string(pick(6))}, {"kind", pick(2) ? "agent" : "check"}, {"headline", text()}};
    }
    Json::Value element(const std::string& key)
    {
        // One element in 40 is a bare string, so the model meets entries it cannot read.
        if (pick(40) == 0) return "not an object";
        return key == "turns"      ? turn()
               : key == "research" ? card()
                                   : Json::Value{{"kind", "decision"}, {"text", text()}};
    }
    Json::Value list(const std::string& key)
    {
        Json::Value items = Json::Value::array();
        for (int i = pick(4); i > 0; --i) items.push_back(element(key));
        return items;
    }
    Json::Value aliases()
    {
        if (pick(2)) return Json::Value{{"Speaker A", "Hanne"}};
        return Json::Value{{"Speaker A", "Mirek"}, {"Speaker B", "Solveig"}};
    }
    Json::Value displays()
    {
        Json::Value all = Json::Value::object();
        // Up to two displays are built, with i counting down, so L1 appears in every non-empty
        // map.
        for (int i = pick(3); i > 0; --i)
            all["L" + std::to_string(i)] = {{"agent", "Skeptic"}, {"title", text()}, {"rev", pick(3)}};
        return all;
    }
    Json::Value value(const std::string& key)
    {
        if (key == "aliases") return aliases();
        if (key == "displays") return displays();
        if (key == "busy") return pick(2) ? Json::Value{{"research", {{"since", "t0"}}}} : Json::Value::object();
        if (key == "report") return Json::Value{{"title", text()}};
        return list(key);
    }

    Json::Value snapshot()
    {
        Json::Value all = Json::Value::object();
        for (const char* key : {"turns", "research", "points", "aliases", "displays", "busy", "report"})
            if (pick(3)) all[key] = value(key);
        return all;
    }

    // Makes zero to three edits, each on a random key. One edit in four sets the key, and a fifth
    // of those set it to null. The rest append, but only for list keys, starting from the length
    // held in the model's snapshot.
    Json::Value patch(const SessionModel& model)
    {
        static const char* const keys[] = {"turns", "research", "points", "aliases", "displays", "busy", "report"};
        Json::Value set = Json::Value::object();
        Json::Value append = Json::Value::object();
        for (int i = pick(3); i > 0; --i) {
            const std::string key = keys[pick(7)];
            if (pick(4) == 0) {
                set[key] = pick(5) ? value(key) : Json::Value();
            } else if (key == "turns" || key == "research" || key == "points") {
                const Json::Value* current = Json::at(model.snapshot, key);
                const int length = current && current->is_array() ? static_cast<int>(current->size()) : 0;
                // Mostly a plain extension; sometimes the tail is sent again.
                const int from = pick(4) ? length : pick(length + 2);
                append[key] = {{"from", from}, {"items", list(key)}};
            }
        }
        // One patch in 30 jumps the number by 3, which leaves a gap of two.
        seq_ += pick(30) ? 1 : 3;
        return {{"patchSeq", seq_}, {"set", set}, {"append", append}};
    }

    Json::Value partial()
    {
        // Partial lines use only the ids a to c. A quarter of them close their line with done.
        const std::string id(1, static_cast<char>('a' + pick(3)));
        if (pick(4) == 0) return {{"id", id}, {"done", true}};
        return {{"id", id}, {"speaker", "Speaker B"}, {"start", pick(4) * 500}, {"text", text()}};
    }

    std::mt19937 random_;
    std::int64_t seq_ = 0;  // the site's patch number
    bool synced_ = false;
};

}  // namespace

TEST(LiveViews, EveryCopyEqualsAFullReadingAndSaysWhenItChanged)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SessionModel model;
        LiveViews views;
        RandomStream stream(seed);
        for (int step = 0; step < 1500; ++step) {
            const auto [name, data] = stream.next(model);
            // A copy of the views taken before the event, so each Changed flag can be compared
            // with a real before-and-after difference.
            const LiveViews before = views;
            model.apply(name, data);
            const LiveViews::Changed changed = views.update(model);
            const std::string where =
                "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + name + " " + data;
            ASSERT_EQ(views.turns(), model.turns()) << where;
            ASSERT_EQ(views.cards(), model.cards()) << where;
            ASSERT_EQ(views.summary(), model.summary()) << where;
            ASSERT_EQ(views.displays(), model.displays()) << where;
            ASSERT_EQ(views.busy(), model.busy()) << where;
            ASSERT_EQ(views.aliases(), model.aliases()) << where;
            ASSERT_EQ(changed.turns, before.turns() != views.turns()) << where;
            ASSERT_EQ(changed.cards, before.cards() != views.cards()) << where;
            ASSERT_EQ(changed.summary, before.summary() != views.summary()) << where;
            ASSERT_EQ(changed.displays, before.displays() != views.displays()) << where;
            ASSERT_EQ(changed.busy, before.busy() != views.busy()) << where;
        }
    }
}

TEST(LiveViews, ReadsOnlyWhatAnEventTouched)
{
    SessionModel model;
    model.apply("", R"({"turns":[{"t":1,"text":"one"}],"research":[{"id":"c1","kind":"agent"}],"busy":{}})");
    model.apply("sync", R"({"patchSeq":0})");
    LiveViews views;
    views.update(model);

    const SessionModel::Revisions before = model.changedAt;
    // A partial line changes the turns but leaves the cards' revision as it was.
    model.apply("partial", R"({"id":"p","text":"hello"})");
    EXPECT_EQ(model.changedAt.cards, before.cards) << "a partial line leaves the cards alone";
    EXPECT_TRUE(views.update(model).turns);

    // Sending again a row equal to the one already held leaves every flag false.
    model.apply("patch", R"({"patchSeq":1,"append":{"turns":{"from":1,"items":[{"t":1,"text":"one"}]}}})");
    const LiveViews::Changed same = views.update(model);
    EXPECT_FALSE(same.turns || same.cards || same.summary || same.displays || same.busy) << "the same rows again";

    model.apply("patch", R"({"patchSeq":2,"append":{"research":{"from":1,"items":[{"id":"c2","kind":"agent"}]}}})");
    // researchChangedAfter counts the research entries changed since a revision, and only c2
    // changed in the latest one.
    EXPECT_EQ(model.researchChangedAfter(model.revision - 1), 1u) << "only the new card is read";
    const LiveViews::Changed cards = views.update(model);
    EXPECT_TRUE(cards.cards);
    EXPECT_FALSE(cards.turns);
    ASSERT_EQ(views.cards().size(), 2u);
    // The newest card comes first.
    EXPECT_EQ(views.cards().front().id, "c2");
}
