// The views in real windows on the X server, over a store started on the fake TLS site's event
// stream. Each picture is written under the build folder and checked.
#include "assistant/PictureBytes.h"
#include "assistant/SiteFixture.h"
#include "platform/desktop/linux/QtClipboard.h"
#include "platform/net/qt/QtEventStreamClient.h"
#include "platform/net/qt/QtHttpClient.h"
#include "store/SessionStore.h"
#include "support/DisplayDocuments.h"
#include "support/FakeDefaults.h"
#include "support/FakeMotionSettings.h"
#include "support/FakeSecretStore.h"
#include "support/FakeSite.h"
#include "support/FakeSiteSessionStore.h"
#include "support/ScopedOrigin.h"
#include "support/Screenshots.h"
#include "support/StyleScope.h"
#include "support/TestEnvironment.h"
#include "support/TestToken.h"
#include "util/ThreadScheduler.h"
#include "views/assistant/TileRow.h"
#include "views/column/HeaderBar.h"
#include "views/column/MainColumn.h"
#include "views/column/MeetingRow.h"
#include "views/column/MicSilentBanner.h"
#include "views/column/PageSlot.h"
#include "views/column/TabBar.h"
#include "views/column/ToastOverlay.h"
#include "views/display/BlockView.h"
#include "views/display/DisplayView.h"
#include "views/display/ImageBlock.h"
#include "views/footer/EmailRow.h"
#include "views/footer/FooterView.h"
#include "views/look/AccentTint.h"
#include "views/look/BusyDot.h"
#include "views/look/CapsuleBox.h"
#include "views/look/Color.h"
#include "views/look/PillButton.h"
#include "views/look/Symbols.h"
#include "views/transcript/TranscriptView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace norvex;
using norvex::test::kToken;
using test::FakeSite;
using Reply = FakeSite::Reply;

namespace {

// Every column window gets this size, and every full-column picture is checked against it; its
// width is the default width in kColumnWidths and its height is the session window's default
// height.
const QSize kColumnSize(380, 560);
// The session window's least and default widths.
constexpr int kColumnWidths[] = {340, 380};
// Every display window is resized to this, and `look` checks display pictures against it.
const QSize kDisplaySize(420, 480);

// Formats one server-sent event: an "event:" line only when a name is given, then a "data:" line
// with the compact JSON, ended by a blank line. For example ("sync", {"patchSeq":0}) gives "event:
// sync", then "data: " and the JSON, then "\n\n"; an empty name gives an unnamed event, the form
// the snapshot is sent in.
std::string eventText(const std::string& name, const Json::Value& data)
{
    return (name.empty() ? "" : "event: " + name + "\n") + "data: " + Json::compact(data) + "\n\n";
}

// Start times grow by 7000 per turn number, so turn 2 starts at 14000 and turn 4 at 28000, the
// same starts the snapshot's two research items and the chat's source cite.
Json::Value turnValue(int number, const std::string& speaker, const std::string& text)
{
    return {{"t", number}, {"speaker", speaker}, {"start", number * 7000}, {"text", text}};
}

// The document of a display that shows one block of `document`'s.
Json::Value oneBlock(const Json::Value& document, size_t index)
{
    // The copy keeps the document's other fields. Its blocks are replaced with the single block at
    // `index`, and that block's title becomes the whole document's title.
    Json::Value single = document;
    single["blocks"] = Json::Value::array({document["blocks"][index]});
    single["title"] = document["blocks"][index]["title"];
    return single;
}

// A hand-set dark palette, installed only by the DarkPalette test before it builds its column; any
// role not set here keeps QPalette's default.
QPalette darkWindowPalette()
{
    QPalette palette;
    const QColor window(38, 40, 42);
    const QColor text(232, 232, 232);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(28, 30, 32));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 60, 62));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    palette.setColor(QPalette::Mid, QColor(80, 80, 80));
    return palette;
}

// Each test starts its own stores on the fake site through the real Qt HTTP and event-stream
// clients and shows views in real windows. Each started store is kept in `stores` so that TearDown
// closes it, and each picture name that `look` accepts is kept in `made`.
class ViewsScreenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a display the whole test is skipped rather than failed, because every check
        // needs real windows.
        if (!test::requireDisplay()) GTEST_SKIP();
        // Every path and the store's session URL are built on this origin, so an empty one would
        // leave nothing to connect to.
        ASSERT_FALSE(site.origin().empty());
        // Registered before any route below and before any store starts, so it is in place for the
        // first request a store makes.
        test::serveSessionStore(site, kToken);
        // The one snapshot every store receives: four turns, which startedStore waits for; two
        // research items, which later become the two cards; ten displays with their revisions; one
        // busy entry on "bars", which shows the busy dot; and points, actions and a report for the
        // summary.
        const Json::Value snapshot{
            {"turns",
             {turnValue(1, "Ana", "We start with the ferry timetable for the summer."),
              turnValue(2, "Mirek",
                        "The east berth is 7.2 metres at low tide, so the larger ferry would not clear it."),
              turnValue(3, "Ana", "(typed in the chat) Link to the harbour plan is in the notes."),
              turnValue(4, "Speaker C", "Both operators quoted hourly service from May, if we decide by Friday.")}},
            {"research",
             {{{"id", "c1"},
               {"kind", "check"},
               {"headline", "The east berth depth matches the harbour survey"},
               {"verdict", "supported"},
               {"quote", "7.2 metres at low tide"},
               {"speaker", "Mirek"},
               {"sources", {{{"title", "Harbour survey 2025"}, {"url", "https://harbour.example/survey"}}}},
               {"start", 14000}},
              {{"id", "c2"},
               {"kind", "agent"},
               {"agent", "Skeptic"},
               {"headline", "Nobody has asked who pays for dredging"},
               {"body", "Both quotes assume the berth is ready by May."},
               {"tools", {"web"}},
               {"start", 28000}}}},
            {"displays",
             {{"text", {{"agent", "Skeptic"}, {"title", "Claims"}, {"rev", 1}}},
              {"list", {{"agent", "Numbers"}, {"title", "Open questions"}, {"rev", 1}}},
              {"table", {{"agent", "Numbers"}, {"title", "Quotes"}, {"rev", 1}}},
              {"bars", {{"agent", "Numbers"}, {"title", "Crossing time"}, {"rev", 1}}},
              {"line1", {{"agent", "Numbers"}, {"title", "Passengers"}, {"rev", 1}}},
              {"line2", {{"agent", "Numbers"}, {"title", "Fares"}, {"rev", 1}}},
              {"imgok", {{"agent", "Planner"}, {"title", "Berth plan"}, {"rev", 1}}},
              {"imgbad", {{"agent", "Planner"}, {"title", "Missing plan"}, {"rev", 1}}},
              {"imgwait", {{"agent", "Planner"}, {"title", "Slow plan"}, {"rev", 1}}},
              {"older", {{"agent", "Numbers"}, {"title", "Figures"}, {"rev", 2}}}}},
            {"busy", {{"bars", {{"since", "2026-10-16T12:00:00Z"}}}}},
            {"points",
             {{{"kind", "decision"}, {"speaker", "Ana"}, {"text", "Hourly ferries from May"}},
              {{"kind", "question"}, {"speaker", "Mirek"}, {"text", "Who pays for dredging?"}}}},
            {"actions", {{{"owner", "Mirek"}, {"action", "Ask the port for the survey"}, {"due", "Friday"}}}},
            {"report", {{"title", "Harbour planning"}}}};
        // The stream sends a comment line, then the snapshot as an unnamed event, then "sync" with
        // patchSeq 0, the same order as ViewsFixture::snapshot.
        site.reply("GET", live("/events"),
                   Reply::events({": hello\n\n", eventText("", snapshot), eventText("sync", {{"patchSeq", 0}})}, true));
        // The chat history, which the store fetches when the tavik tab is selected. One answer
        // carries a transcript source and a link so both kinds are drawn.
        site.reply("GET", runs("/chat"),
                   Reply::json(R"({"items":[{"role":"user","text":"What did we decide about the ferry?"},)"
                               R"({"role":"assistant","text":"Hourly ferries from May, if the berth is ready.",)"
                               R"("sources":[{"start":14000,"speaker":"Mirek","text":"7.2 metres at low tide"}],)"
                               R"("links":[{"title":"Harbour survey","url":"https://harbour.example/survey"}]}]})"));

        // The document's first seven blocks are in the order of `names`, so index i is served as
        // display names[i], and index 6 is the picture block that uses "plan.png".
        const Json::Value every = test::everyKindDocument("plan.png");
        const char* names[] = {"text", "list", "table", "bars", "line1", "line2", "imgok"};
        for (size_t i = 0; i < 7; ++i) {
            Json::Value single = oneBlock(every, i);
            // Enough of each to read as a page.
            Json::Value& block = single["blocks"][0];
            // Eight more paragraphs, list items or table rows for the first three kinds, so their
            // windows are full pages. The chart and picture kinds are served as they are.
            for (int more = 1; more <= 8; ++more) {
                const std::string n = std::to_string(more);
                if (i == 0) {
                    block["paragraphs"].push_back(
                        "The harbour office expects the survey by Friday; the operators "
                        "asked for a decision on the berth and the timetable (" +
                        n + ").");
                }
                if (i == 1) block["items"].push_back("Question " + n + " about berths, fares and the timetable");
                // For more = 3 this adds the row "Operator 3", "Medium", "3.5 M".
                if (i == 2) block["rows"].push_back(Json::Value::array({"Operator " + n, "Medium", n + ".5 M"}));
            }
            // Served as revision 1, the revision the snapshot gives these seven displays.
            site.reply("GET", file(names[i], 1), Reply::json(Json::compact(single)));
        }
        // The pictures that fail or wait come after a paragraph about them.
        Json::Value bad = oneBlock(every, 6);
        // No reply is registered for "gone.png", and the test waits for this picture block to
        // reach the failed phase.
        bad["blocks"][0]["image"]["src"] = "gone.png";
        bad["blocks"][0]["image"]["alt"] = "";
        // A text block goes in front, so the picture is the second block; pictureOf searches the
        // blocks for it rather than taking the first.
        bad["blocks"].insert(bad["blocks"].begin(), every["blocks"][0]);
        site.reply("GET", file("imgbad", 1), Reply::json(Json::compact(bad)));
        // The same layout as "imgbad", but "slow.png" has a reply, which the display test holds
        // back to show the loading state.
        Json::Value slow = oneBlock(every, 6);
        slow["blocks"][0]["image"]["src"] = "slow.png";
        slow["blocks"].insert(slow["blocks"].begin(), every["blocks"][0]);
        site.reply("GET", file("imgwait", 1), Reply::json(Json::compact(slow)));
        // A 64 by 40 PNG filled with kPlanColour, so a loaded picture is found by that colour in
        // the window's picture.
        site.reply("GET", picture("imgok", "plan.png"),
                   Reply::file(test::pictureBytes(64, 40, "PNG", kPlanColour), "image/png"));
        site.reply("GET", picture("imgwait", "slow.png"),
                   Reply::file(test::pictureBytes(64, 40, "PNG", kPlanColour), "image/png"));
        // "older" has two revisions. Revision 1 is the whole document with all seven blocks, the
        // count the display test waits for after stepping back. Revision 2 is only block 3, and
        // the snapshot lists rev 2, so the window opens on it.
        site.reply("GET", file("older", 1), Reply::json(Json::compact(test::everyKindDocument("none.png"))));
        site.reply("GET", file("older", 2), Reply::json(Json::compact(oneBlock(test::everyKindDocument(), 3))));

        motion->set(true);  // steady dots, so pictures do not depend on a pulse
        // The application palette is reset for each test, since DarkPalette and the style scopes
        // change it.
        QApplication::setPalette(lightPalette);
    }
    void TearDown() override
    {
        // Each store started by this test is closed, so its event stream ends before the site and
        // the clients held in the members are destroyed.
        for (auto& store : stores) store->close();
        // The light palette is restored so a palette set by one test cannot reach the next.
        QApplication::setPalette(lightPalette);
    }

    // The session's live API path for kToken, for example "/api/live/" + kToken + "/events".
    static std::string live(const std::string& rest) { return std::string("/api/live/") + kToken + rest; }
    static std::string runs(const std::string& rest) { return std::string("/api/runs/") + kToken + rest; }
    // The path of one revision of a display's document, as "/r/<token>/displays/<id>/<rev>.json".
    // These routes must match what the store requests for the revisions in the snapshot.
    static std::string file(const std::string& id, int rev)
    {
        return std::string("/r/") + kToken + "/displays/" + id + "/" + std::to_string(rev) + ".json";
    }
    // A picture file beside its display's documents; the name is the `src` given in the document's
    // image block.
    static std::string picture(const std::string& id, const std::string& name)
    {
        return std::string("/r/") + kToken + "/displays/" + id + "/" + name;
    }

    // Starts a real store and blocks until it has the snapshot's four turns and reports that it is
    // connected. The result is also kept in `stores`, so TearDown closes it even when a test ends
    // early.
    std::shared_ptr<SessionStore> startedStore(bool owned, std::optional<std::string> claim,
                                               std::optional<std::string> account)
    {
        // Besides the real HTTP and event-stream clients, the services are a fake defaults store,
        // the Qt clipboard, a browser opener that does nothing, a fake image-file chooser and a
        // last callback that always answers false.
        StoreServices services{main,
                               std::make_shared<SiteConnection>(SiteConnection{http, keys}),
                               std::make_shared<QtEventStreamClient>(),
                               std::make_shared<test::FakeDefaults>(),
                               std::make_shared<QtClipboard>(),
                               [](const QUrl&) {},
                               std::make_shared<test::FakeImageFileChooser>(),
                               [] { return false; }};
        // The session's page URL is origin + "/r/" + token. Claim, ownership and account come from
        // the caller, and the start time lies 754 seconds in the past, so the session has been
        // running for a while when the column is first drawn.
        SessionInfo info{QUrl(QString::fromStdString(site.origin() + "/r/" + kToken)),
                         site.origin(),
                         kToken,
                         std::move(claim),
                         owned,
                         std::chrono::system_clock::now() - std::chrono::seconds(754)};
        auto store = SessionStore::create(services, info, std::move(account));
        store->start();
        stores.push_back(store);
        // A timeout here only records a failure, so the store is still returned and the test goes
        // on to report its own checks.
        EXPECT_TRUE(FakeSite::waitUntil([&] { return store->turns().size() == 4 && store->connected(); }));
        return store;
    }

    // The views run on the real system clock in a zone with offset zero, so the times they show do
    // not depend on the machine's zone; links they open go nowhere.
    ViewContext context()
    {
        return {main, clock, motion, [](const QUrl&) {}, http, QTimeZone(0)};
    }

    // A column in a window of its own.
    std::unique_ptr<MainColumn> column(const std::shared_ptr<SessionStore>& store)
    {
        // Filling the background makes the window's palette colour the picture's background, which
        // `look` counts pixels against.
        auto shown = std::make_unique<MainColumn>(store, context());
        shown->setAutoFillBackground(true);
        shown->resize(kColumnSize);
        shown->show();
        return shown;
    }

    // A store whose camera tile shows a card and offers a preset, with the tile row in the footer.
    std::shared_ptr<SessionStore> storeWithTile()
    {
        // These replies must exist before the store starts, since startedStore starts it at once.
        site.reply("GET", live("/show"), Reply::json(R"({"can":true,"showing":{"kind":"card","title":"Agenda"}})"));
        site.reply("GET", "/api/me/stills", Reply::json(R"([{"id":"1","name":"Harbour"}])"));
        auto store = startedStore(true, std::nullopt, std::string("ana@mail.example"));
        // Waits until the tile reports that it can show and has at least one preset, so the tile
        // row and its preset button have something to display.
        EXPECT_TRUE(FakeSite::waitUntil([&] { return store->tile().can() && !store->tile().presets().empty(); }));
        return store;
    }

    // The rectangle of `part` in `window`'s coordinates; mapTo needs `window` to be an ancestor of
    // `part`.
    static QRect areaIn(const QWidget* window, const QWidget* part)
    {
        return QRect(part->mapTo(window, QPoint(0, 0)), part->size());
    }

    // `row` of `window` shows whole: as tall as it needs at its width, inside the window, and every
    // button and text in it at least as large as its text needs and inside the row.
    static void expectWhole(const QWidget* window, const QWidget* row, const std::string& name)
    {
        ASSERT_TRUE(row->isVisibleTo(window)) << name;
        // A row that trades height for width must be at least as tall as it asks for at its
        // current width; any other row must reach its minimum size hint's height.
        const int needed =
            row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->minimumSizeHint().height();
        EXPECT_GE(row->height(), needed) << name << ": its whole height at " << row->width();
        const QRect rowArea = areaIn(window, row);
        EXPECT_TRUE(window->rect().contains(rowArea)) << name << " inside the window";
        std::vector<const QWidget*> controls;
        // findChildren searches at any depth, so buttons and labels nested inside inner layouts of
        // the row are checked too.
        for (const QAbstractButton* button : row->findChildren<QAbstractButton*>()) controls.push_back(button);
        for (const QLabel* label : row->findChildren<QLabel*>()) controls.push_back(label);
        for (const QWidget* control : controls) {
            // Controls hidden in this state are skipped; only what is shown must fit.
            if (!control->isVisibleTo(window)) continue;
            const auto* label = qobject_cast<const QLabel*>(control);
            const auto* button = qobject_cast<const QAbstractButton*>(control);
            // Each control came from one of the two lists above, so exactly one of the two casts
            // succeeds, and its text names the failure.
            const std::string text = name + " " + (label ? label->text() : button->text()).toStdString();
            const QSize least = control->minimumSizeHint();
            EXPECT_GE(control->width(), least.width()) << text << ": its whole text";
            // A word-wrapped label can be narrower than its hint, so its height is checked against
            // what it needs at its actual width instead.
            const bool wraps = label && label->wordWrap();
            EXPECT_GE(control->height(), wraps ? label->heightForWidth(label->width()) : least.height())
                << text << ": its whole text";
            // Each shown control must lie wholly inside its row's area, both mapped into the
            // window.
            EXPECT_TRUE(rowArea.contains(areaIn(window, control))) << text << ": inside its row";
        }
    }

    // The widths of the blank gaps between the marks drawn across the middle of a button, left to
    // right, inside its edge.
    static std::vector<int> inkGaps(const QImage& button)
    {
        // The button's face colour is sampled 4 pixels in from the left edge at mid-height, where
        // the edge and the marks are assumed absent.
        const QColor face = button.pixelColor(4, button.height() / 2);
        // A column counts as inked when any pixel in its middle half differs in lightness from the
        // face by more than 80.
        const auto inked = [&](int x) {
            for (int y = button.height() / 4; y < button.height() * 3 / 4; ++y) {
                const QColor pixel = button.pixelColor(x, y);
                if (std::abs(pixel.lightness() - face.lightness()) > 80) return true;
            }
            return false;
        };
        std::vector<int> gaps;
        // For example, ink at x = 10 to 20, blank from 21 to 25 and ink again at 26 records one
        // gap of 5. Blank columns before the first mark are not counted, and a blank run after the
        // last mark is never pushed.
        int gap = -1;  // none before the first mark
        for (int x = 4; x < button.width() - 4; ++x) {
            if (!inked(x)) {
                if (gap >= 0) ++gap;
                continue;
            }
            // Only runs of at least one blank column are recorded; neighbouring inked columns
            // reset the count without adding a zero.
            if (gap > 0) gaps.push_back(gap);
            gap = 0;
        }
        return gaps;
    }

    // The checks every picture passes; returns it for more. An empty `size` is the widget's own.
    QImage look(QWidget* widget, const std::string& name, QSize size = {})
    {
        // The picture is written under `name`, then checked against the window colour for its
        // size, its number of colours and the share of pixels off the background.
        const QImage shot = test::screenshot(widget, name);
        if (size.isEmpty()) size = widget->size();
        const test::PictureFacts facts = test::examine(shot, widget->palette().color(QPalette::Window));
        EXPECT_EQ(facts.size, size) << name;
        // At least 16 colours and 2% of pixels off the background, so a blank or single-colour
        // window fails.
        EXPECT_GE(facts.colours, 16) << name;
        EXPECT_GE(facts.offBackground, 0.02) << name;
        // Only names that reach this line are recorded; a failed ASSERT earlier in a caller leaves
        // its picture out.
        made.push_back(name);
        return shot;
    }

    // A display window with the model of `id`, opened and loaded.
    std::unique_ptr<DisplayView> display(const std::shared_ptr<SessionStore>& store, const std::string& id,
                                         bool waitForDocument = true)
    {
        // Returns a view over a model the store already knows. The model is opened only after the
        // window is shown, so its document load starts with the view present.
        auto model = store->displayModel(id);
        EXPECT_TRUE(model);
        auto view = std::make_unique<DisplayView>(model, context());
        view->resize(kDisplaySize);
        view->show();
        model->setOpen(true);
        // Callers that want to watch a picture load, or an older revision come in, pass false and
        // wait on their own condition.
        if (waitForDocument) {
            EXPECT_TRUE(FakeSite::waitUntil([&] { return model->display().has_value(); })) << id;
        }
        return view;
    }

    // The picture block of a display window.
    static ImageBlock* pictureOf(const DisplayView& view)
    {
        // The first block whose content is an ImageBlock, or null when the display has none; the
        // order of blocks decides which one.
        for (BlockView* block : view.blocks())
            if (auto* image = dynamic_cast<ImageBlock*>(block->content())) return image;
        return nullptr;
    }

    // The one fill colour of every served picture, searched for to tell a loaded picture from a
    // placeholder.
    static inline const QColor kPlanColour{30, 90, 200};
    // Captured when the fixture is built, from the standard palette of the style then in use, and
    // reinstalled in SetUp and TearDown.
    const QPalette lightPalette = QApplication::style()->standardPalette();

    FakeSite site;
    test::ScopedOrigin origin{site.origin()};
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>(main);
    std::shared_ptr<DeviceKeyStore> keys = std::make_shared<DeviceKeyStore>(secrets, main);
    std::shared_ptr<QtHttpClient> http = std::make_shared<QtHttpClient>();
    // Shares the system clock singleton with a deleter that does nothing, so releasing the last
    // pointer never deletes it.
    std::shared_ptr<const Clock> clock{&SystemClock::instance(), [](const Clock*) {}};
    std::shared_ptr<test::FakeMotionSettings> motion = std::make_shared<test::FakeMotionSettings>();
    std::vector<std::shared_ptr<SessionStore>> stores;
    std::vector<std::string> made;
};

}  // namespace

TEST_F(ViewsScreenshots, EveryTabHeaderStateBannerAndToast)
{
    // Owned and signed in, so the header shows the recording dot and its stop control.
    auto store = startedStore(true, std::nullopt, std::string("ana@mail.example"));
    auto shown = column(store);
    // The header band, 40 pixels tall across the whole column.
    const QRect header(0, 0, kColumnSize.width(), 40);

    QImage shot = look(shown.get(), "column-transcript", kColumnSize);
    // The recording dot must show red inside the header band.
    EXPECT_TRUE(test::containsColour(shot, header, Color::red())) << "the recording dot";
    // At least one speaker's colour appears within a tolerance of 6, showing that transcript turns
    // are drawn.
    EXPECT_TRUE(test::containsColour(shot, shot.rect(), Color::speaker("Mirek"), 6)) << "a speaker's colour";

    const struct {
        SessionStore::Tab tab;
        const char* name;
    } tabs[] = {{SessionStore::Tab::agents, "column-agents"},
                {SessionStore::Tab::summary, "column-summary"},
                {SessionStore::Tab::tavik, "column-tavik"}};
    // For each tab: select it, take a picture, and find the accent colour inside that tab's pill,
    // which marks it as selected.
    for (const auto& tab : tabs) {
        store->setTab(tab.tab);
        // The tavik page first requests the chat history. After the request is seen, a predicate
        // that never holds makes waitUntil simply wait 300 ms, so the reply can arrive and be
        // drawn.
        if (tab.tab == SessionStore::Tab::tavik) {
            ASSERT_TRUE(FakeSite::waitUntil([&] { return !site.requests("GET", runs("/chat")).empty(); }));
            FakeSite::waitUntil([] { return false; }, std::chrono::milliseconds(300));
        }
        shot = look(shown.get(), tab.name, kColumnSize);
        const QWidget* pill = shown->tabBar()->pill(tab.tab).button;
        const QRect pillArea(pill->mapTo(shown.get(), QPoint(0, 0)), pill->size());
        EXPECT_TRUE(test::containsColour(shot, pillArea, Color::teal(shown->palette()))) << tab.name;
    }
    // Back on the transcript, so the header and banner pictures that follow show the same page.
    store->setTab(SessionStore::Tab::transcript);

    // Held delivery shows an orange note in the header, searched for inside the note's own area
    // with a wide tolerance of 40.
    store->setDelivery(SessionStore::Delivery::held);
    shot = look(shown.get(), "header-audio-held", kColumnSize);
    const QRect held(shown->header()->held()->mapTo(shown.get(), QPoint(0, 0)), shown->header()->held()->size());
    EXPECT_TRUE(test::containsColour(shot, held, Color::orange(), 40)) << "the note";
    // Sending again, so the note is gone before the recording states are drawn.
    store->setDelivery(SessionStore::Delivery::sending);

    // The recording dot's corner: 24 by 40 pixels at the header's left end.
    const QRect dot(0, 0, 24, 40);
    store->setRecording(SessionStore::Rec::paused);
    shot = look(shown.get(), "header-paused", kColumnSize);
    EXPECT_TRUE(test::containsColour(shot, dot, Color::orange()));
    EXPECT_FALSE(test::containsColour(shot, dot, Color::red()));
    // Once ended the dot is gray, and no red remains anywhere in the header, so the stop button
    // has gone as well.
    store->setRecording(SessionStore::Rec::ended);
    shot = look(shown.get(), "header-ended", kColumnSize);
    EXPECT_TRUE(test::containsColour(shot, dot, Color::gray(), 4));
    EXPECT_FALSE(test::containsColour(shot, header, Color::red())) << "no stop button once ended";

    Prefs prefs = store->prefs();
    // The microphone is marked silent with two application names and the last argument true. Its
    // banner must show its red in the top 30 pixels.
    prefs.mic = MicState::silent({"Zoom", "Microsoft Teams"}, true);
    store->setPrefs(prefs);
    shot = look(shown.get(), "banner-microphone", kColumnSize);
    EXPECT_TRUE(
        test::containsColour(shot, QRect(0, 0, kColumnSize.width(), 30), QColor::fromRgbF(0.8f, 0.2f, 0.1f), 3));
    // The toast fades through this opacity effect, so the picture waits for full opacity to avoid
    // catching it half drawn.
    auto* effect = static_cast<QGraphicsOpacityEffect*>(shown->toast()->graphicsEffect());
    store->flash("Saved to your account");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return effect->opacity() >= 1.0; }));
    shot = look(shown.get(), "toast-over-microphone-banner", kColumnSize);
    // With the banner still showing, the toast must not cover it: no accent inside the banner's
    // area, the accent inside the toast's own area.
    const QRect banner = shown->micBanner()->geometry();
    EXPECT_FALSE(test::containsColour(shot, banner, Color::teal(shown->palette()), 4)) << "the banner stays clear";
    EXPECT_TRUE(test::containsColour(shot, shown->toast()->geometry(), Color::teal(shown->palette()), 4));
    // The microphone works again, so the next toast is drawn without the banner.
    prefs.mic = MicState::working();
    store->setPrefs(prefs);

    store->flash("Link copied");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return effect->opacity() >= 1.0; }));
    shot = look(shown.get(), "toast", kColumnSize);
    // Without the banner the toast sits directly under the 40-pixel header, as tall as the toast
    // widget.
    const QRect toastArea(0, 40, kColumnSize.width(), shown->toast()->height());
    EXPECT_TRUE(test::containsColour(shot, toastArea, Color::teal(shown->palette()), 4));
}

// The app's two roads of "Cancel and delete": the site deletes the session, or keeps it.
TEST_F(ViewsScreenshots, ADeletedSessionAndOneTheSiteKept)
{
    // Not owned but claimed, with an account.
    auto store = startedStore(false, std::string("claim-1"), std::string("ana@mail.example"));
    auto shown = column(store);
    const QColor speaker = Color::speaker("Mirek");
    // The number of event-stream requests so far; a larger number later shows the store has
    // reconnected after being started again.
    const size_t streams = site.requests("GET", live("/events")).size();
    // The store is closed and moved through ended, deleting and deleted, in the order of a
    // deletion the site carries out.
    store->close();
    store->setRecording(SessionStore::Rec::ended);
    store->setDeletion(SessionStore::Deletion::deleting);
    store->setDeletion(SessionStore::Deletion::deleted);
    // A plain screenshot: the deleted state is held only to a far lower off-background share,
    // 0.002, below.
    QImage shot = test::screenshot(shown.get(), "session-deleted");
    // Everything under the 40-pixel header, where neither transcript, tabs nor accent buttons may
    // appear once deleted.
    const QRect below(0, 40, kColumnSize.width(), kColumnSize.height() - 40);
    EXPECT_FALSE(test::containsColour(shot, below, speaker, 6)) << "no transcript";
    EXPECT_FALSE(test::containsColour(shot, below, Color::teal(shown->palette()), 4)) << "no tab, no button";
    EXPECT_TRUE(test::examine(shot, shown->palette().color(QPalette::Window)).offBackground > 0.002)
        << "the header and the sentence";

    // The second road: the site keeps the session, so deletion is cleared and the same store
    // starts again on a new stream.
    store->setDeletion(SessionStore::Deletion::none);
    store->start();
    ASSERT_TRUE(FakeSite::waitUntil(
        [&] { return site.requests("GET", live("/events")).size() > streams && store->connected(); }));
    shot = look(shown.get(), "session-kept", kColumnSize);
    EXPECT_TRUE(test::containsColour(shot, below, speaker, 6)) << "the transcript again";
    // The recording stays ended, so the dot is still gray after the transcript returns.
    EXPECT_TRUE(test::containsColour(shot, QRect(0, 0, 24, 40), Color::gray(), 4)) << "ended";
}

TEST_F(ViewsScreenshots, FooterSituations)
{
    const struct {
        const char* name;
        bool owned;
        std::optional<std::string> claim;
        std::optional<std::string> account;
    } cases[] = {
        {"footer-owned", true, std::nullopt, std::string("ana@mail.example")},
        {"footer-page-that-started-it", false, std::nullopt, std::nullopt},
        {"footer-claimed-signed-out", false, std::string("claim-1"), std::nullopt},
        {"footer-claimed-signed-in", false, std::string("claim-1"), std::string("ana@mail.example")},
    };
    // Each case gets its own store and column; only the footer is pictured and checked.
    for (const auto& c : cases) {
        auto store = startedStore(c.owned, c.claim, c.account);
        auto shown = column(store);
        FooterView* footer = shown->footer();
        const QImage shot = look(footer, c.name);
        const QColor accent = Color::teal(shown->palette());
        auto area = [&](QWidget* part) { return QRect(part->mapTo(footer, QPoint(0, 0)), part->size()); };
        // Thin strokes blend with the background, hence the wider tolerance for the symbol.
        EXPECT_EQ(test::containsColour(shot, area(footer->symbol()), accent, 40), c.owned) << c.name;
        // The sign-in button is both visible and in the accent only for a claimed session with no
        // account that is not owned; every other case must lack one of the two.
        EXPECT_EQ(
            footer->signInButton()->isVisible() && test::containsColour(shot, area(footer->signInButton()), accent, 48),
            c.claim && !c.account && !c.owned)
            << c.name;
    }
}

// The camera tile's row at the window's default and least widths, under the default style and
// another: every control shows its whole text inside the window.
TEST_F(ViewsScreenshots, TheFooterWithItsTileRowFitsTheWindow)
{
    auto store = storeWithTile();
    // An empty name keeps the default style. The other name is loaded through a StyleScope, and a
    // style that fails to load stops the test.
    for (const char* style : {"", "Adwaita-Dark"}) {
        std::optional<test::StyleScope> scope;
        if (*style) scope.emplace(QString::fromLatin1(style));
        ASSERT_TRUE(!scope || scope->loaded());
        // The default width, then the least width.
        for (const int width : {380, 340}) {
            const std::string name = std::string(*style ? "adwaita-dark-" : "") + "tile-row-" + std::to_string(width);
            SCOPED_TRACE(name);
            auto shown = column(store);
            // As the session window, whose size its content never sets.
            shown->setFixedSize(width, kColumnSize.height());
            TileRow* row = shown->footer()->tileRow();
            ASSERT_TRUE(FakeSite::waitUntil([&] { return row->isVisible(); }));
            look(shown->footer(), name);
            // The session's buttons above the row too: four of them pass the narrowest window.
            for (QAbstractButton* control : shown->footer()->findChildren<QAbstractButton*>()) {
                if (!control->isVisible()) continue;
                const std::string text = control->text().toStdString();
                EXPECT_GE(control->width(), control->sizeHint().width()) << text << ": its whole text";
                EXPECT_LE(control->mapTo(shown.get(), QPoint(control->width(), 0)).x(), width) << text;
            }
            // "Preset" reads as its neighbours do, and its menu's arrow keeps clear of the title.
            EXPECT_EQ(row->presetButton->font().toString(), row->imageButton->font().toString());
            // The button is grabbed on its own; the last gap inkGaps finds lies between the
            // title's last mark and the menu arrow, and must be at least 4 pixels.
            const std::vector<int> gaps = inkGaps(row->presetButton->grab().toImage());
            ASSERT_FALSE(gaps.empty()) << "a title and an arrow";
            EXPECT_GE(gaps.back(), 4) << "between the title and the arrow";
        }
    }
}

TEST_F(ViewsScreenshots, DisplayWindowPerBlockKind)
{
    auto store = startedStore(true, std::nullopt, std::nullopt);
    const QColor accent = Color::teal(QApplication::palette());
    // These kinds are only checked by the pictures' common checks.
    for (const char* id : {"text", "list", "table", "line1"}) {
        auto view = display(store, id);
        look(view.get(), std::string("display-") + id, kDisplaySize);
    }

    {
        auto view = display(store, "bars");
        const QImage shot = look(view.get(), "display-bars", kDisplaySize);
        QWidget* chart = view->blocks().at(0)->content();
        const QRect area(chart->mapTo(view.get(), QPoint(0, 0)), chart->size());
        ASSERT_TRUE(test::containsColour(shot, area, accent, 6));
        // The row holding the longest run of accent colour must lie in the chart's top third, so
        // the largest value is drawn as the first bar.
        const int longest = test::longestRunRow(shot, area, accent, 6);
        EXPECT_LT(longest, area.top() + area.height() / 3) << "the first bar, the longest, on top";
    }
    {
        auto view = display(store, "line2");
        const QImage shot = look(view.get(), "display-line-two-series", kDisplaySize);
        QWidget* chart = view->blocks().at(0)->content();
        const QRect area(chart->mapTo(view.get(), QPoint(0, 0)), chart->size());
        // Two series: one in the accent, the other in orange.
        EXPECT_TRUE(test::containsColour(shot, area, accent, 10));
        EXPECT_TRUE(test::containsColour(shot, area, Color::orange(), 10));
    }
    {
        auto view = display(store, "imgok");
        auto* image = pictureOf(*view);
        ASSERT_NE(image, nullptr);
        // The check waits for the picture to load, then finds its fill colour inside the picture
        // block.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return image->phase() == ImageBlock::Phase::loaded; }));
        const QImage shot = look(view.get(), "display-image-loaded", kDisplaySize);
        const QRect area(image->mapTo(view.get(), QPoint(0, 0)), image->size());
        EXPECT_TRUE(test::containsColour(shot, area, kPlanColour, 3));
        // Exactly one request for the picture, carrying neither an Authorization header nor the
        // claim key header.
        const auto requests = site.requests("GET", picture("imgok", "plan.png"));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_FALSE(requests[0].hasHeader("Authorization"));
        EXPECT_FALSE(requests[0].hasHeader("X-Norvex-Claim-Key"));
    }
    {
        auto view = display(store, "imgbad");
        auto* image = pictureOf(*view);
        ASSERT_TRUE(FakeSite::waitUntil([&] { return image->phase() == ImageBlock::Phase::failed; }));
        look(view.get(), "display-image-failed", kDisplaySize);
    }
    {
        // The request is held before the window opens, so the picture cannot arrive before the
        // loading state is seen.
        site.hold("GET", picture("imgwait", "slow.png"));
        auto view = display(store, "imgwait");
        auto* image = pictureOf(*view);
        // Waits until the held request reaches the site; only then must the block report loading.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return !site.held("GET", picture("imgwait", "slow.png")).empty(); }));
        EXPECT_EQ(image->phase(), ImageBlock::Phase::loading);
        look(view.get(), "display-image-loading", kDisplaySize);
        // Releasing the held request lets the picture arrive; the block must then reach loaded and
        // show its colour.
        site.release(site.held("GET", picture("imgwait", "slow.png")).front().id);
        ASSERT_TRUE(FakeSite::waitUntil([&] { return image->phase() == ImageBlock::Phase::loaded; }));
        const QImage shot = look(view.get(), "display-image-arrived", kDisplaySize);
        EXPECT_TRUE(test::containsColour(shot, shot.rect(), kPlanColour, 3));
    }
    {
        auto view = display(store, "older");
        auto model = store->displayModel("older");
        // Steps to revision 1, the full document, and waits until its seven blocks are in the
        // model.
        model->go(1);
        ASSERT_TRUE(FakeSite::waitUntil([&] { return model->display() && model->display()->blocks.size() == 7; }));
        const QImage shot = look(view.get(), "display-older-revision", kDisplaySize);
        // An orange mark across the top 50 pixels shows the window is on an older revision.
        EXPECT_TRUE(test::containsColour(shot, QRect(0, 0, kDisplaySize.width(), 50), Color::orange(), 10))
            << "\"older version\"";
    }
}

TEST_F(ViewsScreenshots, DarkPalette)
{
    auto store = startedStore(true, std::nullopt, std::string("ana@mail.example"));
    // The dark palette is installed before the column is built, so the column takes its colours
    // from it.
    QApplication::setPalette(darkWindowPalette());
    auto shown = column(store);
    // The accent expected under this palette, found in the column and again in the bar chart.
    const QColor darkAccent = QColor::fromRgbF(0.384f, 0.722f, 0.682f);
    QImage shot = look(shown.get(), "dark-column", kColumnSize);
    EXPECT_TRUE(test::containsColour(shot, shot.rect(), darkAccent, 4));
    // A second colour, held to a tolerance of 2, that must not appear anywhere in the dark column.
    EXPECT_FALSE(test::containsColour(shot, shot.rect(), QColor::fromRgbF(0.114f, 0.416f, 0.392f), 2));

    auto view = display(store, "bars");
    shot = look(view.get(), "dark-display-bars", kDisplaySize);
    EXPECT_TRUE(test::containsColour(shot, shot.rect(), darkAccent, 6));
}

// Under a desktop's other style, in a window in the background, the design's colours hold: the
// selected tab and the main button in the accent with their titles on it, the transcript's text
// as bright as in the active window.
TEST_F(ViewsScreenshots, AnotherStyleInABackgroundWindow)
{
    test::StyleScope adwaita(QStringLiteral("Adwaita-Dark"));
    // Without that style installed the test ends here and counts as passed.
    if (!adwaita.loaded()) return;
    // The active text colour under this style, read before the window loses focus, so the
    // transcript can be compared with it.
    const QColor activeText = QApplication::palette().color(QPalette::Active, QPalette::Text);
    auto store = startedStore(false, std::string("claim-1"), std::nullopt);
    auto shown = column(store);
    tintWithAccent(shown.get());  // as the session window tints its pages
    // The focus thief takes focus away, so the column is drawn as a window in the background.
    test::FocusThief thief;
    ASSERT_TRUE(thief.takeFrom(shown.get()));
    const QImage shot = look(shown.get(), "adwaita-dark-column-background", kColumnSize);

    const QColor accent = Color::teal(shown->palette());
    const QColor onAccent = Color::onTeal(shown->palette());
    auto area = [&](const QWidget* part) { return QRect(part->mapTo(shown.get(), QPoint(0, 0)), part->size()); };
    const TabBar::Pill& selected = shown->tabBar()->pill(SessionStore::Tab::transcript);
    EXPECT_TRUE(test::containsColour(shot, area(selected.button), accent, 4)) << "the selected tab";
    EXPECT_TRUE(test::containsColour(shot, area(selected.label), onAccent, 30)) << "its title on the accent";
    QWidget* signIn = shown->footer()->signInButton();
    ASSERT_TRUE(signIn->isVisible());
    // Inset 3 pixels on each side, so the button's border and rounding are not taken for its fill.
    const QRect insideSignIn = area(signIn).adjusted(3, 3, -3, -3);
    EXPECT_TRUE(test::containsColour(shot, insideSignIn, accent, 4)) << "the main button's fill";
    EXPECT_TRUE(test::containsColour(shot, insideSignIn, onAccent, 30)) << "its title on the fill";
    const QLineEdit* email = shown->footer()->emailRow()->field();
    ASSERT_TRUE(email->isVisible());
    // The field is empty, so only its placeholder shows there.
    ASSERT_TRUE(email->text().isEmpty());
    // The placeholder must not use the active text colour, within a tolerance of 6.
    EXPECT_FALSE(test::containsColour(shot, area(email), activeText, 6)) << "the e-mail field's placeholder is dimmer";
    auto* transcript = dynamic_cast<TranscriptView*>(shown->page());
    ASSERT_NE(transcript, nullptr);
    QRect lines = area(transcript->list()->viewport());
    // The transcript's lines start below the translate bar, so the bar's own text does not count
    // toward the check.
    lines.setTop(area(transcript->translateBar()).bottom() + 1);
    EXPECT_TRUE(test::containsColour(shot, lines, activeText, 6)) << "the transcript's text";
}

// With the microphone's banner over it, at the window's least and default widths, under the default
// style and another: the banner, the header, the meeting, the tabs and the footer with the tile row
// keep their whole height, and every control its whole text; the page between them gives way, down
// to nothing at the column's least height for that width.
TEST_F(ViewsScreenshots, TheMicrophoneBannerLeavesEveryRowWhole)
{
    auto store = storeWithTile();
    // The meeting comes a few seconds after the start.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return store->meeting().has_value(); }, std::chrono::seconds(10)));
    // Two banner states, each with its own text and controls.
    const struct {
        const char* name;
        MicState mic;
    } banners[] = {
        {"silent", MicState::silent({"Zoom", "Microsoft Teams"}, false)},
        {"retrying", MicState::retrying()},
    };
    for (const char* style : {"", "Adwaita-Dark"}) {
        std::optional<test::StyleScope> scope;
        if (*style) scope.emplace(QString::fromLatin1(style));
        ASSERT_TRUE(!scope || scope->loaded());
        for (const auto& banner : banners) {
            Prefs prefs = store->prefs();
            prefs.mic = banner.mic;
            store->setPrefs(prefs);
            // The window's least and default widths.
            for (const int width : kColumnWidths) {
                auto shown = column(store);
                shown->setFixedSize(width, kColumnSize.height());
                ASSERT_TRUE(FakeSite::waitUntil([&] { return shown->footer()->tileRow()->isVisible(); }));
                // The column's least height at this width, with all of its rows whole and the page
                // at zero.
                const int least = shown->heightForWidth(width);
                // As the session window: its default height, or taller where the column needs
                // it; then as short as the column allows.
                std::vector<int> heights{std::max(kColumnSize.height(), least)};
                if (least < heights.front()) heights.push_back(least);
                for (const int height : heights) {
                    const std::string name = std::string(*style ? "adwaita-dark-" : "") + "mic-banner-" + banner.name +
                                             "-" + std::to_string(width) + (height == least ? "-least" : "");
                    SCOPED_TRACE(name);
                    shown->setFixedSize(width, height);
                    look(shown.get(), name);
                    expectWhole(shown.get(), shown->micBanner(), "banner");
                    expectWhole(shown.get(), shown->header(), "header");
                    expectWhole(shown.get(), shown->meetingRow(), "meeting");
                    expectWhole(shown.get(), shown->tabBar(), "tabs");
                    expectWhole(shown.get(), shown->footer(), "footer");
                    // The page slot receives exactly what the fixed rows leave: at the default
                    // height the difference to `least`, at the least height zero.
                    EXPECT_EQ(shown->pageSlot()->height(), height - least) << "the page takes what the rows leave";
                }
            }
        }
    }
}

// At the window's least width, under every installed style, with a badge and the busy dot on the
// Agents pill: each pill shows its whole title with the badge beside it, and the row ends inside
// the window's margin.
TEST_F(ViewsScreenshots, TheTabsFitTheLeastWidthUnderEveryStyle)
{
    auto store = startedStore(true, std::nullopt, std::string("ana@mail.example"));
    // The busy entry and the two cards give the Agents pill its busy dot and badge, which this
    // test needs.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !store->busy().empty() && store->cards().size() == 2; }));
    Prefs prefs = store->prefs();
    // The silent banner is shown over the column while the tabs are measured.
    prefs.mic = MicState::silent({"Zoom", "Microsoft Teams"}, false);
    store->setPrefs(prefs);
    // Every style key Qt reports is tried, and the test insists that the other style is among
    // them.
    const QStringList styles = QStyleFactory::keys();
    ASSERT_TRUE(styles.contains(QStringLiteral("Adwaita-Dark"))) << "adwaita-qt6 is installed";
    const QString defaultStyle = QApplication::style()->name();
    const int width = kColumnWidths[0];
    for (const QString& style : styles) {
        test::StyleScope scope(style);
        ASSERT_TRUE(scope.loaded());
        SCOPED_TRACE(style.toStdString());
        auto shown = column(store);
        shown->setFixedSize(width, kColumnSize.height());
        // Laid out at that width, as a window on the screen is before it is drawn.
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
        EXPECT_LE(shown->minimumSizeHint().width(), width) << "the column fits the least width";
        const TabBar* bar = shown->tabBar();
        const TabBar::Pill& agents = bar->pill(SessionStore::Tab::agents);
        ASSERT_TRUE(agents.badge->isVisible());
        ASSERT_TRUE(agents.dot->isVisible());
        // Pictures are taken only under the default style and the other style; every style still
        // has its measures checked.
        const bool byDefault = style.compare(defaultStyle, Qt::CaseInsensitive) == 0;
        if (byDefault || style == QStringLiteral("Adwaita-Dark"))
            look(shown.get(), std::string(byDefault ? "" : "adwaita-dark-") + "tabs-" + std::to_string(width));
        // `right` is the first x after the previous pill, so each pill must start at or after it:
        // the pills keep their order and never overlap.
        int right = 0;
        for (const SessionStore::Tab tab : {SessionStore::Tab::transcript, SessionStore::Tab::agents,
                                            SessionStore::Tab::summary, SessionStore::Tab::tavik}) {
            const TabBar::Pill& pill = bar->pill(tab);
            const std::string title = pill.label->text().toStdString();
            ASSERT_TRUE(pill.button->isVisible()) << title;
            EXPECT_GE(pill.label->width(), pill.label->sizeHint().width()) << title << ": its whole title";
            const QRect button = areaIn(bar, pill.button);
            EXPECT_TRUE(button.contains(areaIn(bar, pill.label))) << title;
            EXPECT_GE(button.left(), right) << title << ": after the pill before it";
            right = button.right() + 1;
        }
        // Within the Agents pill the order is title, then dot, then badge, each ending before the
        // next begins.
        EXPECT_LE(areaIn(bar, agents.label).right(), areaIn(bar, agents.dot).left()) << "the dot after the title";
        EXPECT_LE(areaIn(bar, agents.dot).right(), areaIn(bar, agents.badge).left()) << "the badge after the dot";
        EXPECT_TRUE(areaIn(bar, agents.button).contains(areaIn(bar, agents.badge))) << "the badge inside its pill";
        // The last pill's end must leave at least 12 pixels of the bar's width at the least width.
        EXPECT_LE(right, width - 12) << "the last pill keeps the row's margin";
    }
}
