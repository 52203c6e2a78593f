/*
 * Tests SessionModel, which builds a session's state from named events: snapshots (empty name or
 * "message"), sync setting the patch number, numbered patches with set and append changes, turn
 * and partial lines, and status. syncedModel gives most tests a five-turn snapshot at a chosen
 * patch number, so each case starts from the same state. The cases pin the numbering rules, how
 * changes merge, how turns outlive snapshots, the typed-in-chat marker, finishing, and that
 * unreadable or mistyped data leaves the whole model equal to what it was.
 */
#include "site/SessionModel.h"

#include <gtest/gtest.h>

#include <limits>

using namespace norvex;

namespace {

// A model holding a five-element "turns" list, synced at `seq`.
SessionModel syncedModel(std::int64_t seq = 5)
{
    SessionModel model;
    // The empty event name applies a snapshot, and sync then sets patchSeq, so the next patch must
    // carry seq + 1.
    model.apply("", R"({"turns":[{"t":1},{"t":2},{"t":3},{"t":4},{"t":5}],"busy":{"x":{}},"keep":1})");
    model.apply("sync", R"({"patchSeq":)" + std::to_string(seq) + "}");
    return model;
}

// Row ids in order; partial rows carry negative ids, as PartialLines shows.
std::vector<std::int64_t> turnIds(const std::vector<TurnRow>& rows)
{
    std::vector<std::int64_t> result;
    for (const auto& row : rows) result.push_back(row.id);
    return result;
}

}  // namespace

// A patch applies only when its number is exactly one past patchSeq: higher asks for a resync,
// equal or lower is dropped silently, and a negative patchSeq such as -1 or -5 turns every patch
// into a resync.
TEST(SessionModel, PatchNumbering)
{
    const struct {
        const char* name;
        std::int64_t syncedAt;
        std::string patch;
        bool applied;
        bool needsResync;
    } cases[] = {
        {"next number applies", 5, R"({"patchSeq":6,"set":{"keep":2}})", true, false},
        {"a gap asks for a resync", 5, R"({"patchSeq":9,"set":{"keep":2}})", false, true},
        {"the same number is old", 5, R"({"patchSeq":5,"set":{"keep":2}})", false, false},
        {"a lower number is old", 5, R"({"patchSeq":1,"set":{"keep":2}})", false, false},
        {"no number is ignored", 5, R"({"set":{"keep":2}})", false, false},
        {"a text number is ignored", 5, R"({"patchSeq":"6","set":{"keep":2}})", false, false},
        {"an integral float counts", 5, R"({"patchSeq":6.0,"set":{"keep":2}})", true, false},
        {"before any sync", -1, R"({"patchSeq":0,"set":{"keep":2}})", false, true},
        {"after sync 0", 0, R"({"patchSeq":1,"set":{"keep":2}})", true, false},
        {"top of the range has no successor", std::numeric_limits<std::int64_t>::max(),
         R"({"patchSeq":9223372036854775807,"set":{"keep":2}})", false, false},
        {"beyond the range is no number", std::numeric_limits<std::int64_t>::max(),
         R"({"patchSeq":9223372036854775808,"set":{"keep":2}})", false, false},
        {"the lowest number after a negative sync", -5, R"({"patchSeq":-4,"set":{"keep":2}})", false, true},
    };
    // keep is 1 in syncedModel, so keep == 2 shows that the patch's set was taken.
    for (const auto& c : cases) {
        SessionModel model = syncedModel(c.syncedAt);
        model.apply("patch", c.patch);
        EXPECT_EQ(model.snapshot["keep"] == 2, c.applied) << c.name;
        // The conditional adds 1 only when the patch applied; the max case is not applied, so no
        // sum overflows.
        EXPECT_EQ(model.patchSeq, c.applied ? c.syncedAt + 1 : c.syncedAt) << c.name;
        EXPECT_EQ(model.needsResync, c.needsResync) << c.name;
    }
}

// Sync takes only an integer patchSeq; anything else sets -1, and needsResync is left as it was.
TEST(SessionModel, SyncReadsTheNumberOrForgetsIt)
{
    const std::pair<std::string, std::int64_t> cases[] = {
        {R"({"patchSeq":7})", 7}, {R"({"patchSeq":"7"})", -1}, {R"({})", -1},
        {R"([7])", -1},           {R"({"patchSeq":7)", -1},    {"", -1},
    };
    for (const auto& [data, expected] : cases) {
        SessionModel model = syncedModel(3);
        model.needsResync = true;
        model.apply("sync", data);
        EXPECT_EQ(model.patchSeq, expected) << data;
        EXPECT_TRUE(model.needsResync) << "only a snapshot clears it: " << data;
    }
    SessionModel forgotten = syncedModel(3);
    // The failed sync leaves -1, so patch 4, once 3 + 1, now asks for a resync.
    forgotten.apply("sync", "nonsense");
    forgotten.apply("patch", R"({"patchSeq":4})");
    EXPECT_TRUE(forgotten.needsResync);
}

// An append cuts the list to from items and adds its items, keeping all when from is past the end.
// A bad from or items skips only that key, and set runs before append on the same key.
TEST(SessionModel, SetAndAppend)
{
    const struct {
        const char* name;
        std::string changes;
        Json::Value turns;  // the snapshot's "turns" afterwards
        bool busyKept;
    } cases[] = {
        {"append cuts at from", R"("append":{"turns":{"from":3,"items":[{"t":9}]}})",
         R"([{"t":1},{"t":2},{"t":3},{"t":9}])"_json, true},
        {"from beyond the end keeps all", R"("append":{"turns":{"from":10,"items":[{"t":9}]}})",
         R"([{"t":1},{"t":2},{"t":3},{"t":4},{"t":5},{"t":9}])"_json, true},
        {"from 0 replaces", R"("append":{"turns":{"from":0,"items":[{"t":9}]}})", R"([{"t":9}])"_json, true},
        {"from as text is skipped", R"("append":{"turns":{"from":"1","items":[]}})",
         R"([{"t":1},{"t":2},{"t":3},{"t":4},{"t":5}])"_json, true},
        {"negative from is skipped", R"("append":{"turns":{"from":-1,"items":[]}})",
         R"([{"t":1},{"t":2},{"t":3},{"t":4},{"t":5}])"_json, true},
        {"items not a list is skipped", R"("append":{"turns":{"from":0,"items":{}}})",
         R"([{"t":1},{"t":2},{"t":3},{"t":4},{"t":5}])"_json, true},
        {"a skipped key leaves the others", R"("set":{"busy":null},"append":{"turns":{"from":"x","items":[]}})",
         R"([{"t":1},{"t":2},{"t":3},{"t":4},{"t":5}])"_json, false},
        {"set before append on the same key",
         R"("set":{"turns":[{"t":7}]},"append":{"turns":{"from":5,"items":[{"t":8}]}})", R"([{"t":7},{"t":8}])"_json,
         true},
        {"append onto an object starts a list",
         R"("set":{"turns":{"a":1}},"append":{"turns":{"from":2,"items":[{"t":8}]}})", R"([{"t":8}])"_json, true},
        {"set and append not objects change nothing", R"("set":[1],"append":"x")",
         R"([{"t":1},{"t":2},{"t":3},{"t":4},{"t":5}])"_json, true},
    };
    for (const auto& c : cases) {
        SessionModel model = syncedModel();
        model.apply("patch", R"({"patchSeq":6,)" + c.changes + "}");
        // patchSeq reaches 6 in every case, so a patch whose changes are all skipped still counts
        // as applied.
        EXPECT_EQ(model.patchSeq, 6) << c.name;
        EXPECT_EQ(model.snapshot["turns"], c.turns) << c.name;
        // Only the case that sets busy to null removes it: null in set deletes the key.
        EXPECT_EQ(model.snapshot.contains("busy"), c.busyKept) << c.name;
        EXPECT_EQ(model.snapshot["keep"], 1) << c.name;
    }
}

TEST(SessionModel, AppendOnAMissingKeyMakesTheList)
{
    SessionModel model = syncedModel();
    // With no list under the key, from 4 is ignored and the list is just the items.
    model.apply("patch", R"({"patchSeq":6,"append":{"points":{"from":4,"items":[1,2]}}})");
    EXPECT_EQ(model.snapshot["points"], R"([1,2])"_json);
}

TEST(SessionModel, TurnsAreAbsorbedAndKept)
{
    SessionModel model;
    model.apply("", R"({"turns":[{"t":2,"speaker":"B","start":5,"text":"two"},{"t":1,"text":"one"},{"text":"no t"}]})");
    // Rows are ordered by t, so 1 comes before 2, and the entry with no t is left out.
    EXPECT_EQ(turnIds(model.turns()), (std::vector<std::int64_t>{1, 2}));
    // A turn event replaces the stored turn with the same t.
    model.apply("turn", R"({"t":2,"speaker":"B","start":5,"text":"Corrected."})");
    EXPECT_EQ(model.turns()[1].text, "Corrected.");

    // A new snapshot drops its keys but not the turns; a list with one non-object is ignored whole.
    model.apply("", R"({"turns":[{"t":3,"text":"three"},"oops"]})");
    EXPECT_EQ(turnIds(model.turns()), (std::vector<std::int64_t>{1, 2}));
    // Every item here is an object: the one with a text t is skipped and t 3 is added.
    model.apply("", R"({"turns":[{"t":"4"},{"t":3,"text":"three"}]})");
    EXPECT_EQ(turnIds(model.turns()), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_FALSE(model.snapshot.contains("research"));

    // An applied patch writes the snapshot's turns again, over a corrected one.
    model.apply("", R"({"turns":[{"t":2,"text":"two"}]})");
    model.apply("sync", R"({"patchSeq":0})");
    model.apply("turn", R"({"t":2,"text":"Corrected."})");
    // Patch 1 follows sync 0, so it applies; with no changes it still writes the snapshot's turn 2
    // back over the correction.
    model.apply("patch", R"({"patchSeq":1})");
    EXPECT_EQ(model.turns()[1].text, "two");
}

// The marker counts only at the very start and in lower case; it is then removed, and surrounding
// whitespace, including newline, no-break space and tab, is trimmed. Turns and partials both get
// this.
TEST(SessionModel, TypedInTheChat)
{
    const struct {
        std::string text;
        std::string shown;
        bool typed;
    } cases[] = {
        {"(typed in the chat)  a few words ", "a few words", true},
        {" (typed in the chat) a few words ", " (typed in the chat) a few words ", false},
        {"(Typed in the chat) x", "(Typed in the chat) x", false},
        {"(typed in the chat)\n\u00a0x\t", "x", true},
        {"(typed in the chat)", "", true},
    };
    for (const auto& c : cases) {
        SessionModel model;
        model.apply("turn", Json::compact({{"t", 1}, {"text", c.text}}));
        model.apply("partial", Json::compact({{"id", "p"}, {"text", c.text}}));
        const auto rows = model.turns();
        ASSERT_GE(rows.size(), 1u) << c.text;
        EXPECT_EQ(rows[0].text, c.shown) << c.text;
        EXPECT_EQ(rows[0].typed, c.typed) << c.text;
        EXPECT_EQ(model.partials.at("p").text, c.shown) << c.text;
    }
}

TEST(SessionModel, PartialLines)
{
    SessionModel model;
    model.apply("turn", R"({"t":7,"text":"final"})");
    model.apply("partial", R"({"id":"late","speaker":"A","start":9000,"text":"later"})");
    model.apply("partial", R"({"id":"early","speaker":"B","start":4000,"text":"earlier"})");
    model.apply("partial", R"({"id":"empty","start":1,"text":""})");
    model.apply("partial", R"({"speaker":"C","start":1,"text":"no id"})");
    model.apply("partial", R"({"speaker":"C","start":2,"text":"same empty id"})");
    const auto rows = model.turns();
    // Partials follow the final turns, ordered by start (2, 4000, 9000) and numbered -1, -2, -3.
    // The empty one at start 1 is not shown, and a missing id counts as the same id as the empty
    // one, so it is replaced.
    ASSERT_EQ(turnIds(rows), (std::vector<std::int64_t>{7, -1, -2, -3}));
    EXPECT_EQ(rows[1].text, "same empty id");
    EXPECT_EQ(rows[2].text, "earlier");
    EXPECT_TRUE(rows[3].partial);
    EXPECT_EQ(model.partials.size(), 4u) << "an empty line is kept, not shown";

    // Only a Boolean true removes a partial; done for an unknown id changes nothing.
    model.apply("partial", R"({"id":"late","done":true})");
    model.apply("partial", R"({"id":"unknown","done":true})");
    model.apply("partial", R"({"id":"early","done":"true","text":"replaced"})");
    EXPECT_FALSE(model.partials.contains("late"));
    EXPECT_EQ(model.partials.at("early").text, "replaced") << "only a Boolean true is done";
}

TEST(SessionModel, FinishedMarksAndKeeps)
{
    SessionModel model = syncedModel();
    model.apply("partial", R"({"id":"a","text":"x"})");
    const Json::Value snapshot = model.snapshot;
    for (const char* notFinishing : {R"({"finished":1})", R"({"finished":"true"})", R"({"finished":false})"}) {
        // Each probe works on a copy, so every one starts from the unfinished model.
        SessionModel copy = model;
        copy.apply("", notFinishing);
        EXPECT_FALSE(copy.finished) << notFinishing;
    }
    // Finishing clears the partials but leaves the snapshot, patchSeq and turns as they were, so
    // turn 99 is not absorbed.
    model.apply("", R"({"finished":true,"turns":[{"t":99}],"other":1})");
    EXPECT_TRUE(model.finished);
    EXPECT_TRUE(model.partials.empty());
    EXPECT_EQ(model.snapshot, snapshot) << "a finishing object's other keys are not taken in";
    EXPECT_EQ(model.patchSeq, 5);
    EXPECT_EQ(model.turns().size(), 5u);
    // After finishing, a later snapshot is still taken, and finished stays true.
    model.apply("message", R"({"turns":[]})");
    EXPECT_TRUE(model.finished);
    EXPECT_EQ(model.snapshot, R"({"turns":[]})"_json) << "\"message\" is a snapshot too";
}

TEST(SessionModel, SnapshotClearsResync)
{
    SessionModel model;
    // A patch before any sync asks for a resync.
    model.apply("patch", R"({"patchSeq":1})");
    ASSERT_TRUE(model.needsResync);
    // A snapshot that is not an object does not clear it; an object does, while patchSeq stays -1
    // because a snapshot sets no number.
    model.apply("", "[]");
    EXPECT_TRUE(model.needsResync);
    model.apply("", "{}");
    EXPECT_FALSE(model.needsResync);
    EXPECT_EQ(model.patchSeq, -1);
}

TEST(SessionModel, StatusAndIgnoredNames)
{
    SessionModel model;
    model.apply("status", R"({"state":"listening","notice":3,"seconds":61})");
    EXPECT_EQ(model.statusState, "listening");
    // A number under notice is kept as its text, 3.
    EXPECT_EQ(model.statusNotice, "3");
    const SessionModel before = model;
    // Event names match exactly, so other cases or unknown names leave the whole model unchanged.
    for (const char* name : {"tavik", "Status", "PATCH", "unknown"}) model.apply(name, R"({"state":"x","patchSeq":1})");
    EXPECT_EQ(model, before);
}

TEST(SessionModel, BadDataKeepsTheLastGoodState)
{
    SessionModel model = syncedModel();
    model.apply("partial", R"({"id":"a","text":"x"})");
    model.apply("status", R"({"state":"listening"})");
    const SessionModel good = model;

    // 100000 nested arrays, given alone and inside a patch, must be refused without any change.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string deepInObject = R"({"patchSeq":6,"set":{"x":)" + deep + "}}";
    const std::string bad[] = {
        "",
        "{",
        R"({"patchSeq":6,"set":{"keep":2})",
        "[]",
        "42",
        "null",
        "\"text\"",
        "\xff\xfe",
        R"({"a":"\xc3"})",
        deep,
        deepInObject,
        std::string(1 << 20, ' '),
        R"({"t":1e400})",
    };
    // Each bad text is tried under every event name, and each try must leave the model equal to
    // the saved good one.
    for (const char* name : {"", "message", "patch", "turn", "partial", "status"}) {
        for (const std::string& data : bad) {
            model.apply(name, data);
            // Only the first 40 characters are printed, so the huge inputs don't flood the failure
            // message.
            EXPECT_EQ(model, good) << name << ": " << data.substr(0, 40);
        }
    }
    // Mistyped members of readable objects.
    model.apply("turn", R"({"t":"1","text":"x"})");
    model.apply("patch", R"({"patchSeq":[6],"set":{"keep":2}})");
    EXPECT_EQ(model, good);
}
