/*
 * Drives a session store's translation loop on a fake clock, with each HTTP reply held until the
 * test answers it. The store first fetches the site's language list. A change to the turns starts
 * a 0.3 s wait after the last change, and then one POST asks for every turn that lacks a
 * translation in the chosen language, or the site's default. The answer is stored turn by turn,
 * and pending turns are asked again after a further wait. A turn changed while a request runs is
 * asked in the next pass. A failure, a choice of off or a close ends the loop until the next
 * change.
 */
#include "StoreFixture.h"

#include <gtest/gtest.h>

using namespace norvex;
using test::StoreFixture;

namespace {

// Three entries are listed, but the one with an empty code is not offered, so the first test
// expects two options.
const char* const kLanguages =
    R"({"default":"de","languages":[{"code":"de","name":"German","native":"Deutsch"},{"code":"","name":"none"},
        {"code":"fr","name":"French","native":"Français"}]})";

// A started store whose site offers German by default; every request waits for the test's answer.
struct TranslateFixture : StoreFixture {
    // The member is built before the constructor body runs, so the store exists when start is
    // called there.
    std::shared_ptr<SessionStore> store = make(session(true, std::nullopt));

    explicit TranslateFixture(const std::string& languages = kLanguages)
    {
        // Held replies keep each request open until the test answers it. The constructor answers
        // the language list and settles, so every test begins with the languages known.
        http->holdReplies(true);
        store->start();
        http->answer("GET", runs("/translate"), HttpResponse{200, languages});
        settle();
    }
    void turn(int number, const std::string& text)
    {
        store->take("turn", Json::compact({{"t", number}, {"speaker", "A"}, {"text", text}}));
    }
    // Counts POSTs to the run's translate route, and it is the main measure of how often the loop
    // asked.
    std::size_t posts() const { return sentTo("POST " + runs("/translate")).size(); }
    Json::Value lastAsked() const { return bodyOf(lastRequest("POST", runs("/translate"))); }
    void answer(const std::string& json)
    {
        ASSERT_TRUE(http->answer("POST", runs("/translate"), HttpResponse{200, json}));
        settle();
    }
    // The string sentinel marks a missing entry, while an empty optional is what the store keeps
    // when the site says a turn needs no translation, so tests can tell the two apart.
    std::optional<std::string> shown(const std::string& lang, int number) const
    {
        const auto found = store->translations().find({lang, number});
        if (found == store->translations().end()) return "(nothing stored)";
        return found->second.text;
    }
};

// Builds the body a translate request is expected to carry: the language code and the turn numbers
// asked.
Json::Value asked(const char* lang, std::vector<int> turns)
{
    return {{"lang", lang}, {"turns", turns}};
}

}  // namespace

TEST(SessionStoreTranslation, LanguagesComeOnceAndNothingIsAskedWithoutThem)
{
    // offered is how many languages the store should list; a POST is expected only when that
    // number is above zero.
    const struct {
        const char* name;
        HttpResult answer;
        std::size_t offered;
    } cases[] = {
        {"offered", HttpResponse{200, kLanguages}, 2},
        {"switched off", HttpResponse{200, R"({"on":false,"default":"de","languages":[{"code":"de"}]})"}, 0},
        {"failed", HttpResponse{503, ""}, 0},
        {"no answer", TransportError{"down"}, 0},
        {"not an object", HttpResponse{200, R"([{"code":"de"}])"}, 0},
        {"a mixed list", HttpResponse{200, R"({"default":"de","languages":[{"code":"de"},"fr"]})"}, 0},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        f.http->holdReplies(true);
        auto store = f.make(f.session(true, std::nullopt));
        store->start();
        f.http->answer("GET", f.runs("/translate"), c.answer);
        f.settle();
        store->take("turn", R"({"t":1,"text":"Hallo"})");
        // Two seconds is well past the 0.3 s wait, so a POST would have gone out if any language
        // were offered.
        f.time->advance(Millis(2000));
        EXPECT_EQ(store->translateOptions().size(), c.offered) << c.name;
        EXPECT_EQ(f.sentTo("POST " + f.runs("/translate")).size(), c.offered ? 1u : 0u) << c.name;
    }
}

TEST(SessionStoreTranslation, TheSitesDefaultIsUsedWithoutAChoiceAndABurstAsksOnce)
{
    TranslateFixture f;
    // An empty choice means the site's default, German, is used.
    EXPECT_EQ(f.store->translateChoice(), "");
    EXPECT_EQ(f.store->translateDefault(), "de");
    f.turn(1, "Hello");
    // Trace: turn 1 at 0 ms, then turn 2 and a partial at 200 ms; at 499 ms nothing is sent, and
    // at 500 ms, 300 ms after the last change, one POST goes out.
    f.time->advance(Millis(200));
    f.turn(2, "There");
    f.store->take("partial", R"({"id":"p","text":"still talking"})");
    f.time->advance(Millis(299));
    EXPECT_EQ(f.posts(), 0u) << "0.3 s after the last change";
    f.time->advance(Millis(1));
    EXPECT_EQ(f.posts(), 1u);
    EXPECT_EQ(f.lastAsked(), asked("de", {1, 2})) << "partial lines are never sent";
    EXPECT_TRUE(f.store->translateRunning());

    // Turn 3 arrives while the POST is open. The second POST follows the answer with no clock
    // advance and asks only for turn 3.
    f.turn(3, "More");  // while the loop runs: it finds the new turn itself
    f.answer(R"({"translations":{"1":"Hallo","2":"Dort"}})");
    EXPECT_EQ(f.posts(), 2u);
    EXPECT_EQ(f.lastAsked(), asked("de", {3}));
    f.answer(R"({"translations":{"3":"Mehr"}})");
    EXPECT_FALSE(f.store->translateRunning());
    EXPECT_EQ(f.shown("de", 1), "Hallo");
    // Each stored entry keeps the source text it translated, which is how later corrections are
    // noticed.
    EXPECT_EQ(f.store->translations().at({"de", 1}).source, "Hello");
}

TEST(SessionStoreTranslation, AnswersAreReadTurnByTurn)
{
    const struct {
        const char* name;
        const char* answer;
        std::optional<std::string> two;  // what is stored for turn 2
        // An empty askedNext means no second request is expected within the 1500 ms advance.
        std::vector<int> askedNext;      // the next request, after the pending wait
        bool askedAtOnce;                // the next pass needs no wait
    } cases[] = {
        {"a translation", R"({"translations":{"1":"Eins","2":"Zwei"}})", "Zwei", {}, false},
        {"no translation needed", R"({"translations":{"1":"Eins","2":null}})", std::nullopt, {}, false},
        {"an empty text needs none either", R"({"translations":{"1":"Eins","2":""}})", std::nullopt, {}, false},
        {"pending", R"({"pending":[2],"translations":{"1":"Eins","2":"ignored"}})", "(nothing stored)", {2}, false},
        {"pending only for an unasked turn",
         R"({"pending":["x",9],"translations":{"1":"Eins","2":"Zwei"}})",
         "Zwei",
         {},
         false},
        {"left out", R"({"translations":{"1":"Eins","9":"Neun"}})", "(nothing stored)", {}, false},
    };
    for (const auto& c : cases) {
        TranslateFixture f;
        f.turn(1, "One");
        f.turn(2, "Two");
        // 300 ms after the last turn sends the one request that each case then answers.
        f.time->advance(Millis(300));
        f.answer(c.answer);
        EXPECT_EQ(f.shown("de", 1), "Eins") << c.name;
        EXPECT_EQ(f.shown("de", 2), c.two) << c.name;
        EXPECT_EQ(f.shown("de", 9), "(nothing stored)") << c.name;
        EXPECT_EQ(f.posts(), 1u) << c.name;
        f.time->advance(Millis(1500));
        EXPECT_EQ(f.posts(), c.askedNext.empty() ? 1u : 2u) << c.name;
        if (!c.askedNext.empty()) {
            EXPECT_EQ(f.lastAsked(), asked("de", c.askedNext)) << c.name;
        }
        if (c.askedNext.empty()) {
            EXPECT_FALSE(f.store->translateRunning()) << c.name;
        }
    }
}

TEST(SessionStoreTranslation, ATurnLeftOutIsAskedAgainAtTheNextChange)
{
    TranslateFixture f;
    f.turn(7, "Seven");
    f.time->advance(Millis(300));
    // Turn 7 is left out, so the loop ends. The next change, turn 8, sends a request that asks for
    // both 7 and 8.
    f.answer(R"({"translations":{}})");
    EXPECT_FALSE(f.store->translateRunning());
    f.turn(8, "Eight");
    f.time->advance(Millis(300));
    EXPECT_EQ(f.lastAsked(), asked("de", {7, 8}));
}

TEST(SessionStoreTranslation, ACorrectedTurnIsAskedAgain)
{
    TranslateFixture f;
    f.turn(1, "One");
    f.time->advance(Millis(300));
    f.answer(R"({"translations":{"1":"Eins"}})");
    f.turn(1, "One, corrected");
    f.time->advance(Millis(300));
    EXPECT_EQ(f.lastAsked(), asked("de", {1}));
    // The old translation stays stored with its old source until the new answer replaces it.
    EXPECT_EQ(f.store->translations().at({"de", 1}).source, "One") << "kept until the new answer";
}

TEST(SessionStoreTranslation, ATurnCorrectedWhileItsRequestRunsIsAskedInTheNextPass)
{
    TranslateFixture f;
    f.turn(1, "One");
    f.time->advance(Millis(300));
    // The correction arrives while the first request is open. Once that answer lands, a second
    // POST asks for turn 1 at once, and its answer stores the corrected source.
    f.turn(1, "One, corrected");
    f.answer(R"({"translations":{"1":"Eins"}})");
    EXPECT_EQ(f.posts(), 2u);
    EXPECT_EQ(f.lastAsked(), asked("de", {1}));
    f.answer(R"({"translations":{"1":"Eins, verbessert"}})");
    EXPECT_EQ(f.store->translations().at({"de", 1}).source, "One, corrected");
    EXPECT_FALSE(f.store->translateRunning());
}

TEST(SessionStoreTranslation, PausedUntilAnAnswerOrAChoiceSaysOtherwise)
{
    TranslateFixture f;
    f.turn(1, "One");
    f.time->advance(Millis(300));
    // A paused answer stores none of its translations and ends the loop.
    f.answer(R"({"paused":true,"translations":{"1":"Eins"}})");
    EXPECT_TRUE(f.store->translatePaused());
    EXPECT_EQ(f.shown("de", 1), "(nothing stored)");
    EXPECT_FALSE(f.store->translateRunning());
    f.turn(2, "Two");
    f.time->advance(Millis(300));
    // A change while paused still sends a request, and an answer without the flag clears the
    // pause.
    EXPECT_EQ(f.posts(), 2u) << "each change still asks once";
    f.answer(R"({"translations":{}})");
    EXPECT_FALSE(f.store->translatePaused());

    f.turn(3, "Three");
    f.time->advance(Millis(300));
    f.answer(R"({"paused":true})");
    // A choice made while paused also clears it.
    f.store->chooseTranslate("de");
    EXPECT_FALSE(f.store->translatePaused());
}

TEST(SessionStoreTranslation, ChoosingOffStopsAskingAndKeepsWhatWasFetched)
{
    TranslateFixture f;
    f.turn(1, "One");
    f.time->advance(Millis(300));
    f.answer(R"({"translations":{"1":"Eins"}})");
    f.store->chooseTranslate("off");
    // The choice is saved in the defaults under translateLang, which the carry-over test reads
    // back.
    EXPECT_EQ(f.defaults->text("translateLang"), "off");
    f.turn(2, "Two");
    f.time->advance(Millis(2000));
    EXPECT_EQ(f.posts(), 1u);
    f.store->chooseTranslate("fr");
    f.time->advance(Millis(300));
    EXPECT_EQ(f.lastAsked(), asked("fr", {1, 2}));
    f.answer(R"({"translations":{"1":"Un","2":"Deux"}})");
    f.store->chooseTranslate("de");
    f.time->advance(Millis(300));
    // German already has turn 1 from before the switch to off, so only turn 2 is asked, and the
    // French answers do not replace it.
    EXPECT_EQ(f.lastAsked(), asked("de", {2})) << "only what German lacks";
    EXPECT_EQ(f.shown("de", 1), "Eins");
}

TEST(SessionStoreTranslation, TheChoiceCarriesOverToTheNextSession)
{
    StoreFixture f;
    f.defaults->set("translateLang", "fr");
    EXPECT_EQ(f.make(f.session())->translateChoice(), "fr");
}

TEST(SessionStoreTranslation, AFailedRequestEndsTheLoopAndTheNextChangeTriesAgain)
{
    for (const HttpResult& failure : {HttpResult(HttpResponse{500, ""}), HttpResult(TransportError{"down"}),
                                      HttpResult(HttpResponse{200, "not json \xff"})}) {
        TranslateFixture f;
        f.turn(1, "One");
        f.time->advance(Millis(300));
        f.http->answer("POST", f.runs("/translate"), failure);
        f.settle();
        EXPECT_FALSE(f.store->translateRunning());
        EXPECT_EQ(f.store->toast(), "") << "translation fails silently";
        f.turn(2, "Two");
        f.time->advance(Millis(300));
        // The failed turn 1 is asked again together with turn 2.
        EXPECT_EQ(f.lastAsked(), asked("de", {1, 2}));
    }
}

TEST(SessionStoreTranslation, CloseEndsTheLoopInEachOfItsPhases)
{
    enum class Phase { settling, asking, waitingForPending };
    for (const Phase phase : {Phase::settling, Phase::asking, Phase::waitingForPending}) {
        TranslateFixture f;
        f.turn(1, "One");
        f.turn(2, "Two");
        // settling closes before any POST, asking closes with the first POST open, and
        // waitingForPending closes after an answer left turn 2 pending.
        if (phase != Phase::settling) f.time->advance(Millis(300));
        if (phase == Phase::waitingForPending) f.answer(R"({"pending":[2],"translations":{"1":"Eins"}})");
        const std::size_t before = f.posts();
        f.store->close();
        EXPECT_FALSE(f.store->translateRunning()) << static_cast<int>(phase);
        // After close, a late answer and five seconds on the clock bring no new request and store
        // nothing.
        f.http->answer("POST", f.runs("/translate"), HttpResponse{200, R"({"translations":{"1":"Eins","2":"Zwei"}})"});
        f.time->advance(Millis(5000));
        EXPECT_EQ(f.posts(), before) << static_cast<int>(phase);
        EXPECT_EQ(f.shown("de", 2), "(nothing stored)") << "an abandoned answer is dropped";
    }
}
