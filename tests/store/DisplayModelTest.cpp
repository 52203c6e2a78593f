/*
 * Exercises DisplayModel, which fetches revisions of one display's JSON file from the session's
 * site, caches them and shows one revision with speaker aliases applied. DisplayFixture builds a
 * model over the fake HTTP client with replies held, so each test answers each revision file when
 * and how it chooses, and it records every revision reported through onSeen. Tests drive setOpen,
 * go and follow, then check the fetches, the shown title, the failed flag and the cache.
 */
#include "assistant/SiteFixture.h"
#include "store/DisplayModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace norvex;
using test::FakeHttpClient;

namespace {

// The title carries the revision number so a test can tell which revision shows, and the text
// names Speaker A so aliasing is visible.
std::string document(int rev)
{
    return Json::compact({{"title", "Speaker A's claims, rev " + std::to_string(rev)},
                          {"at", "2026-10-16T12:03:00Z"},
                          {"turn", 41},
                          {"blocks", {{{"kind", "text"}, {"paragraphs", {"Speaker A said so"}}}}}});
}

// One display of the fixture's session, latest revision 3, answered only when the test says so.
struct DisplayFixture : test::SiteFixture {
    std::vector<std::int64_t> seen;
    std::shared_ptr<DisplayModel> model;

    // The model starts closed, with meta naming revision 3 as the latest; holding replies keeps
    // each request pending until answer is called.
    explicit DisplayFixture(const std::string& site = ORIGINS[0], const std::string& id = "L1")
        : model(
              std::make_shared<DisplayModel>(DisplayMeta{id, "Skeptic", "Claims", 3, "", 0}, site, kToken, http, main))
    {
        http->holdReplies(true);
        model->onSeen = [this](std::int64_t rev) { seen.push_back(rev); };
    }
    // File URLs always use id L1, whatever id the model was built with.
    std::string file(int rev) const { return site("/r/") + kToken + "/displays/L1/" + std::to_string(rev) + ".json"; }
    void answer(int rev, HttpResult result)
    {
        // Fails the test when no GET for that file is pending, then settles so the model handles
        // the answer.
        ASSERT_TRUE(http->answer("GET", file(rev), std::move(result))) << rev;
        settle();
    }
    void answerDocument(int rev) { answer(rev, HttpResponse{200, document(rev)}); }
    std::size_t fetches() const { return http->requests().size(); }
    void follow(std::int64_t latest) { model->follow(DisplayMeta{"L1", "Skeptic", "Claims", latest, "", 0}); }
    std::string shownTitle() const { return model->display() ? model->display()->title : "(nothing)"; }
};

}  // namespace

// Opening reports the latest revision through onSeen and sends one GET with no headers and
// kFetchTimeout; reopening reports it again but reuses the shown document.
TEST(DisplayModel, OpeningReportsTheLatestAndFetchesItWithoutAnyHeader)
{
    DisplayFixture f;
    EXPECT_EQ(f.fetches(), 0u) << "made closed, it loads nothing";
    f.model->setOpen(true);
    EXPECT_EQ(f.seen, (std::vector<std::int64_t>{3}));
    ASSERT_EQ(f.fetches(), 1u);
    const HttpRequest request = f.http->requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.headers.empty());
    EXPECT_EQ(request.timeout, DisplayModel::kFetchTimeout);
    f.answerDocument(3);
    EXPECT_EQ(f.shownTitle(), "Speaker A's claims, rev 3");
    EXPECT_EQ(f.model->displayRev(), 3);
    EXPECT_FALSE(f.model->failed());

    f.model->setOpen(false);
    f.model->setOpen(true);
    EXPECT_EQ(f.seen, (std::vector<std::int64_t>{3, 3}));
    EXPECT_EQ(f.fetches(), 1u) << "the shown revision is not fetched again";
}

// follow always moves meta to revision 4, but the shown revision follows only while the window is
// open on the latest; a closed window reopens on 3 and reports nothing.
TEST(DisplayModel, ANewRevisionMovesOnlyAnOpenWindowThatShowedTheLatest)
{
    const struct {
        const char* name;
        bool open;
        int showing;
        int revAfter;
        std::vector<std::int64_t> seenAfterOpening;
    } cases[] = {
        {"open on the latest", true, 3, 4, {3, 4}},
        {"open, stepped back", true, 2, 2, {3}},
        {"closed", false, 3, 3, {3}},
    };
    for (const auto& c : cases) {
        DisplayFixture f;
        f.model->setOpen(true);
        f.answerDocument(3);
        if (c.showing != 3) {
            f.model->go(c.showing);
            f.answerDocument(c.showing);
        }
        if (!c.open) f.model->setOpen(false);
        f.follow(4);
        EXPECT_EQ(f.model->meta().rev, 4) << c.name;
        EXPECT_EQ(f.model->rev(), c.revAfter) << c.name;
        EXPECT_EQ(f.seen, c.seenAfterOpening) << c.name;
        if (!c.open) {
            f.model->setOpen(true);
            EXPECT_EQ(f.model->rev(), 3) << c.name << ": reopened on the old revision";
            EXPECT_EQ(f.seen, c.seenAfterOpening) << c.name << ": and nothing is reported";
        }
    }
}

// go ignores revisions outside 1 to the latest without a fetch, and a cached revision shows at
// once. onSeen fires only when the latest shows, here on opening and on stepping back to 3, and
// not for revision 1.
TEST(DisplayModel, SteppingStaysWithinTheRevisions)
{
    DisplayFixture f;
    f.model->setOpen(true);
    f.answerDocument(3);
    f.model->go(0);
    f.model->go(4);
    EXPECT_EQ(f.model->rev(), 3);
    EXPECT_EQ(f.fetches(), 1u);
    f.model->go(1);
    f.answerDocument(1);
    f.model->go(3);
    EXPECT_EQ(f.shownTitle(), "Speaker A's claims, rev 3") << "from the cache, at once";
    EXPECT_EQ(f.fetches(), 2u);
    EXPECT_EQ(f.seen, (std::vector<std::int64_t>{3, 3}));
}

// After go(1) then go(2), only revision 2's answer is shown; a late 200 for revision 1 is cached,
// and a late failure neither shows nor sets failed. Stepping to a cached revision likewise wins
// over a load still on its way.
TEST(DisplayModel, OnlyTheLatestLoadIsShownWhateverOrderTheAnswersComeIn)
{
    const struct {
        const char* name;
        HttpResult first;  // the answer for revision 1, given after revision 2's
    } cases[] = {
        {"a late document is only cached", HttpResponse{200, document(1)}},
        {"a late failure sets nothing", HttpResponse{500, ""}},
    };
    for (const auto& c : cases) {
        DisplayFixture f;
        f.model->setOpen(true);
        f.answerDocument(3);
        f.model->go(1);
        f.model->go(2);
        f.answerDocument(2);
        f.answer(1, c.first);
        EXPECT_EQ(f.shownTitle(), "Speaker A's claims, rev 2") << c.name;
        EXPECT_FALSE(f.model->failed()) << c.name;
        EXPECT_EQ(f.model->cache().contains(1),
                  std::holds_alternative<HttpResponse>(c.first) && std::get<HttpResponse>(c.first).status == 200)
            << c.name;
    }

    DisplayFixture f;
    f.model->setOpen(true);
    f.answerDocument(3);
    f.model->go(1);
    f.model->go(3);
    EXPECT_EQ(f.model->rev(), 3) << "back on a cached revision at once";
    f.answerDocument(1);
    EXPECT_EQ(f.shownTitle(), "Speaker A's claims, rev 3");
    EXPECT_TRUE(f.model->cache().contains(1));
}

// A 404, 500 or 204, a body that is not a JSON object, or no answer sets failed, keeps revision 3
// shown and caches nothing. Showing a revision clears failed, and the failed revision is fetched
// again as the third request.
TEST(DisplayModel, AFailedFetchKeepsTheShownDocument)
{
    const std::pair<const char*, HttpResult> cases[] = {
        {"404", HttpResponse{404, document(2)}},
        {"500", HttpResponse{500, ""}},
        {"204", HttpResponse{204, ""}},
        {"not JSON", HttpResponse{200, "<html>"}},
        {"not an object", HttpResponse{200, "[1]"}},
        {"no answer", TransportError{"timed out", true}},
    };
    for (const auto& [name, answer] : cases) {
        DisplayFixture f;
        f.model->setOpen(true);
        f.answerDocument(3);
        f.model->go(2);
        f.answer(2, answer);
        EXPECT_TRUE(f.model->failed()) << name;
        EXPECT_EQ(f.shownTitle(), "Speaker A's claims, rev 3") << name;
        EXPECT_FALSE(f.model->cache().contains(2)) << name;
        f.model->go(3);
        EXPECT_FALSE(f.model->failed()) << name << ": cleared when a revision shows";
        f.model->go(2);
        EXPECT_EQ(f.fetches(), 3u) << name << ": a failed revision is tried again";
    }
}

// Files load only from the session's own site, with a trailing slash allowed; an id with a slash,
// or the id "..", is refused too. Either refusal means opening fetches nothing, sets failed and
// leaves folder empty.
TEST(DisplayModel, FilesOnlyOnTheSessionsOwnSite)
{
    const struct {
        const char* name;
        std::string site;
        std::string id;
        bool fetched;
    } cases[] = {
        {"the site", ORIGINS[0], "L1", true},
        {"with a trailing slash", ORIGINS[0] + "/", "L1", true},
        {"a foreign site", "https://elsewhere.example", "L1", false},
        {"an id with a slash", ORIGINS[0], "L1/../x", false},
        {"an id with dots", ORIGINS[0], "..", false},
    };
    for (const auto& c : cases) {
        DisplayFixture f(c.site, c.id);
        f.model->setOpen(true);
        EXPECT_EQ(f.fetches(), c.fetched ? 1u : 0u) << c.name;
        EXPECT_EQ(f.model->failed(), !c.fetched) << c.name;
        EXPECT_EQ(f.model->folder().has_value(), c.fetched) << c.name;
    }
    DisplayFixture f;
    EXPECT_EQ(f.model->folder()->toString().toStdString(), f.site("/r/") + test::SiteFixture::kToken + "/displays/L1/");
}

// Aliases given before any document apply once it loads and emit no changed. raw keeps the site's
// text, block paragraphs are aliased too, and only a map that differs emits changed, once.
TEST(DisplayModel, SpeakerNamesApplyToTheShownDocument)
{
    DisplayFixture f;
    QSignalSpy changed(f.model.get(), &DisplayModel::changed);
    f.model->setAliases({{"Speaker A", "Hanne"}});
    f.model->setAliases({{"Speaker A", "Hanne"}});
    EXPECT_EQ(changed.count(), 0) << "nothing shown yet, nothing to tell";
    f.model->setOpen(true);
    f.answerDocument(3);
    EXPECT_EQ(f.shownTitle(), "Hanne's claims, rev 3") << "a map given early applies to the first document";
    EXPECT_EQ(f.model->raw()->title, "Speaker A's claims, rev 3");
    EXPECT_EQ(f.model->display()->blocks.at(0).paragraphs.at(0), "Hanne said so");
    changed.clear();
    f.model->setAliases({{"Speaker A", "Hanne"}});
    EXPECT_EQ(changed.count(), 0);
    f.model->setAliases({{"Speaker A", "Mirek"}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.shownTitle(), "Mirek's claims, rev 3");
}

// The line is "updated" with the at time in the given locale and zone, then " · turn N" when the
// turn is non-zero. A UTC time shows two hours later here, an explicit offset or fractional
// seconds parse too, and an unreadable at leaves just the turn.
TEST(DisplayModel, UpdatedDescribesTheShownDocument)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    const QTimeZone berlin("Europe/Berlin");
    const struct {
        const char* at;
        std::int64_t turn;
        std::string line;
    } cases[] = {
        {"2026-10-16T12:03:00Z", 41, "updated 14:03 \u00b7 turn 41"},
        {"2026-10-16T12:03:00.250Z", 0, "updated 14:03"},
        {"2026-10-16T14:03:00+02:00", 12, "updated 14:03 \u00b7 turn 12"},
        {"yesterday", 41, "turn 41"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        Display shown;
        shown.at = c.at;
        shown.turn = c.turn;
        const auto model = DisplayModel::demo(shown, "Skeptic", "L1", 2);
        EXPECT_EQ(model->updated(locale, berlin), c.line) << c.at;
    }
    test::SiteFixture f;
    DisplayModel empty(DisplayMeta{"L1", "Skeptic", "", 1, "", 0}, ORIGINS[0], f.kToken, f.http, f.main);
    EXPECT_EQ(empty.updated(locale, berlin), "") << "nothing shown yet";
}

// demo builds a model without a site from a Display, taking title, at and turn into meta with the
// given revision. It shows from the cache with raw empty, while go(1) fails and folder stays
// empty.
TEST(DisplayModel, ADemoDocumentShowsWithoutASite)
{
    Display built;
    built.title = "Claims";
    built.at = "2026-10-16T12:03:00Z";
    built.turn = 4;
    const auto model = DisplayModel::demo(built, "Skeptic", "L1", 2);
    EXPECT_EQ(model->meta(), (DisplayMeta{"L1", "Skeptic", "Claims", 2, "2026-10-16T12:03:00Z", 4}));
    EXPECT_EQ(model->display(), built);
    EXPECT_FALSE(model->raw());
    model->setOpen(true);
    EXPECT_EQ(model->display(), built) << "shown from the cache";
    model->go(1);
    EXPECT_TRUE(model->failed()) << "no site, no file";
    EXPECT_FALSE(model->folder());
}
