// The session views over a store fed through its intake, on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Prints one figure per line, in milliseconds: the transcript at
// 5000 turns, the cost of a new turn at 5000 and at 20000 turns, the agents tab at 500 cards, and
// display windows at their format's bounds; then, in MiB, one display window's memory as it shows
// eight revisions of one 5600 × 5600 picture each.
#include "ResidentMemory.h"
#include "assistant/PictureBytes.h"
#include "assistant/SiteFixture.h"
#include "store/SessionStore.h"
#include "support/DisplayDocuments.h"
#include "support/FakeEventStreamClient.h"
#include "support/FakeMotionSettings.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"
#include "util/ThreadScheduler.h"
#include "views/agents/AgentsView.h"
#include "views/agents/CardView.h"
#include "views/column/MainColumn.h"
#include "views/display/BlockView.h"
#include "views/display/DisplayView.h"
#include "views/display/ImageBlock.h"
#include "views/transcript/TranscriptView.h"
#include "views/transcript/TurnDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::bench;

namespace {

constexpr const char* kToken = "abcdefghijklmnopqrst";

// Converts the timer's nanoseconds to milliseconds and keeps the fraction, so 2,500,000 ns reads
// as 2.50 ms.
double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs `work`, then paints `window` at once; the time both took.
double timed(QWidget* window, const std::function<void()>& work)
{
    // The time covers both the work and a synchronous repaint, so a figure is the cost from the
    // change until the pixels are drawn, not just until the change is queued.
    QElapsedTimer timer;
    timer.start();
    work();
    window->repaint();
    return msSince(timer);
}

// Each round handles only the events pending at that moment, and work done in one round can post
// more, so several rounds are run; three is the default.
void settle(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

void print(const char* name, double value, const char* limit)
{
    // The name is left-aligned in 58 columns so the figures line up; the limit is only printed
    // beside the value as a target and is never checked.
    std::printf("%-58s %9.2f ms   (%s)\n", name, value, limit);
}

void printSeries(const char* name, const std::vector<double>& values, const char* meanLimit, const char* worstLimit)
{
    // Prints the mean and the largest of the samples, each next to its own target text.
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    const double worst = *std::max_element(values.begin(), values.end());
    std::printf("%-58s mean %7.2f ms (%s), worst %7.2f ms (%s)\n", name, mean, meanLimit, worst, worstLimit);
}

Json::Value turn(int t)
{
    static const char* speakers[] = {"Ana", "Mirek", "Speaker C", "Speaker D"};
    // The speaker cycles with t % 4 and the start grows by 3600 per turn, so turn 5 gets the
    // second speaker and start 18000; the text grows with the number but otherwise repeats.
    return {{"t", t},
            {"speaker", speakers[t % 4]},
            {"start", t * 3600},
            {"text", "Turn " + std::to_string(t) +
                         ": the east berth is 7.2 metres at low tide, so the larger ferry would not clear it."}};
}

Json::Value card(int i)
{
    // i % 3 is zero for i = 0, 3, 6, …, so every third card is a "check" and the rest are "agent";
    // starts are 21000 apart.
    return {{"id", "c" + std::to_string(i)},
            {"kind", i % 3 ? "agent" : "check"},
            {"agent", "Skeptic"},
            {"headline", "Card " + std::to_string(i) + ": nobody has asked who pays for dredging"},
            {"body", "Speakers A and C disagree; Mirek asked for the draught and the tide margin."},
            {"quote", "the larger ferry would not clear it"},
            {"speaker", "Mirek"},
            {"tools", {"web"}},
            {"sources", {{{"title", "Harbour design notes"}, {"url", "https://harbours.example/notes"}}}},
            {"start", i * 21000}};
}

// Each Bench owns its own store wired to fakes on one main queue, so the parts run on separate
// stores and share no state.
struct Bench {
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<test::FakeHttpClient> http = std::make_shared<test::FakeHttpClient>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>(main);
    std::shared_ptr<test::FakeMotionSettings> motion = std::make_shared<test::FakeMotionSettings>();
    std::shared_ptr<SessionStore> store;
    // Counts the patches sent; it starts at 0 to match the sync sent after the snapshot.
    int patchSeq = 0;

    Bench()
    {
        auto keys = std::make_shared<DeviceKeyStore>(secrets, main);
        StoreServices services{main,
                               std::make_shared<SiteConnection>(SiteConnection{http, keys}),
                               std::make_shared<test::FakeEventStreamClient>(),
                               std::make_shared<test::FakeDefaults>(),
                               std::make_shared<test::FakeClipboard>(),
                               [](const QUrl&) {},
                               std::make_shared<test::FakeImageFileChooser>(),
                               [] { return false; }};
        SessionInfo info{QUrl(QString::fromStdString(ORIGINS[0] + "/r/" + kToken)),
                         ORIGINS[0],
                         kToken,
                         std::nullopt,
                         true,
                         std::chrono::system_clock::now()};
        // The store is built over the fake HTTP client, with device keys kept in the fake secret
        // store.
        store = SessionStore::create(services, info, std::string("ana@mail.example"));
    }
    ViewContext context()
    {
        // The deleter does nothing, so the context can hold the process-wide clock without ever
        // deleting it.
        return {main,   std::shared_ptr<const Clock>(&SystemClock::instance(), [](const Clock*) {}),
                motion, [](const QUrl&) {},
                http,   QTimeZone::systemTimeZone()};
    }
    void snapshot(const Json::Value& snapshot)
    {
        // The snapshot goes in under an empty event name, then a sync sets the patch sequence to
        // 0, so the first patch() carries 1.
        store->take("", Json::compact(snapshot));
        store->take("sync", R"({"patchSeq":0})");
    }
    void patch(Json::Value body)
    {
        // Pre-increment: patches are numbered 1, 2, 3, … in the order they are sent.
        body["patchSeq"] = ++patchSeq;
        store->take("patch", Json::compact(body));
    }
    std::string file(const std::string& id, int rev) const
    {
        // For id "D3" and rev 2 this is the origin, "/r/", the token, then "/displays/D3/2.json",
        // the path the fake HTTP client is told to answer.
        return ORIGINS[0] + "/r/" + kToken + "/displays/" + id + "/" + std::to_string(rev) + ".json";
    }
};

// The mean cost of one more turn, take to painted, on a transcript of `count` turns laid out.
double turnCostAt(int count)
{
    // Shows a transcript of `count` turns and waits until the delegate stops estimating, so every
    // row is laid out before the 50 added turns are timed.
    Bench bench;
    Json::Value turns = Json::Value::array();
    for (int t = 1; t <= count; ++t) turns.push_back(turn(t));
    bench.snapshot({{"turns", turns}});
    MainColumn column(bench.store, bench.context());
    // The same 380 × 560 size in each part keeps the figures comparable.
    column.resize(380, 560);
    column.show();
    settle();
    auto* page = static_cast<TranscriptView*>(column.page());
    while (page->delegate()->estimating()) QCoreApplication::processEvents();
    std::vector<double> times;
    for (int t = count + 1; t <= count + 50; ++t) {
        times.push_back(timed(&column, [&] { bench.store->take("turn", Json::compact(turn(t))); }));
    }
    // The median: a shared machine's stray pause says nothing of the transcript.
    std::sort(times.begin(), times.end());
    // With 50 samples this is the 26th smallest, the upper of the two middle values.
    return times[times.size() / 2];
}

void transcriptGrowth()
{
    const double small = turnCostAt(5000);
    const double large = turnCostAt(20000);
    print("transcript: one more turn at 5000 turns, median", small, "-");
    print("transcript: one more turn at 20000 turns, median", large, "-");
    // Near 1 means one more turn costs about the same at 20000 turns as at 5000, so the cost does
    // not grow with the transcript.
    std::printf("%-58s %9.2f     (flat: near 1)\n", "transcript: cost per turn, 20000 over 5000", large / small);
}

void transcript()
{
    Bench bench;
    Json::Value turns = Json::Value::array();
    for (int t = 1; t <= 5000; ++t) turns.push_back(turn(t));
    bench.snapshot({{"turns", turns}});
    MainColumn column(bench.store, bench.context());
    column.resize(380, 560);
    // The first figure covers showing, three rounds of events and a forced repaint, which together
    // make the first layout.
    QElapsedTimer first;
    first.start();
    column.show();
    settle();
    column.repaint();
    print("transcript, 5000 turns: first shown", msSince(first), "first layout, no limit");
    // A window that has been open a while: every row laid out.
    auto* shownPage = static_cast<TranscriptView*>(column.page());
    // Times the rounds of events until the delegate stops estimating, so the turns that follow are
    // added to a fully laid-out list.
    QElapsedTimer rest;
    rest.start();
    while (shownPage->delegate()->estimating()) QCoreApplication::processEvents();
    print("transcript: the other rows laid out between events, in all", msSince(rest), "no limit");

    std::vector<double> turnTimes;
    for (int t = 5001; t <= 5050; ++t) {
        turnTimes.push_back(timed(&column, [&] { bench.store->take("turn", Json::compact(turn(t))); }));
    }
    printSeries("transcript: one more turn, take to painted", turnTimes, "< 5", "< 16");
    // Setting NORVEX_BENCH_DETAIL to any value also prints each turn's time, to see whether the
    // worst case is a single outlier.
    if (std::getenv("NORVEX_BENCH_DETAIL")) {
        for (size_t i = 0; i < turnTimes.size(); ++i) std::printf("  turn %zu: %.2f ms\n", i, turnTimes[i]);
    }

    std::vector<double> partialTimes;
    std::string partial;
    for (int i = 0; i < 20; ++i) {
        // The text grows by one word each time ("word0", then "word0 word1", …) under the same id,
        // so the same partial line is changed rather than a new one added.
        partial += (i ? " " : "") + std::string("word") + std::to_string(i);
        const Json::Value data{{"id", "p"}, {"speaker", "Ana"}, {"text", partial}};
        partialTimes.push_back(timed(&column, [&] { bench.store->take("partial", Json::compact(data)); }));
    }
    printSeries("transcript: a partial line changed 20 times", partialTimes, "< 3", "< 3");

    // Leaves for the summary tab first, so that the timed return has to show the transcript page
    // again.
    bench.store->setTab(SessionStore::Tab::summary);
    settle();
    TranscriptView* page = nullptr;
    print("transcript: back to the tab, its end shown",
          timed(&column,
                [&] {
                    bench.store->setTab(SessionStore::Tab::transcript);
                    // Read again after the tab change, since the column's page follows the tab.
                    page = static_cast<TranscriptView*>(column.page());
                    const QScrollBar* bar = page->list()->verticalScrollBar();
                    // Shown, then scrolled to its end on the next turn of the main queue.
                    while (!page->isVisible() || bar->maximum() == 0 || bar->value() != bar->maximum())
                        QCoreApplication::processEvents();
                }),
          "< 100");

    print("transcript: a width change repainted",
          timed(&column,
                [&] {
                    // Only one round of events: the figure is the repaint at the new width, not
                    // the relayout of every row.
                    column.resize(420, 560);
                    settle(1);
                }),
          "< 50");
    // The rest of the rows are laid out between events afterwards.
    std::vector<double> refine;
    // Each round of events is timed on its own until the delegate stops estimating; if the resize
    // left nothing to lay out, the series is empty and is not printed.
    while (page->delegate()->estimating()) {
        QElapsedTimer round;
        round.start();
        QCoreApplication::processEvents();
        refine.push_back(msSince(round));
    }
    if (!refine.empty()) printSeries("transcript: laying out the rest, per round of events", refine, "-", "-");
}

void cards()
{
    Bench bench;
    Json::Value research = Json::Value::array();
    for (int i = 0; i < 500; ++i) research.push_back(card(i));
    bench.snapshot({{"research", research}});
    MainColumn column(bench.store, bench.context());
    column.resize(380, 560);
    column.show();
    settle();
    print("agents, 500 cards: first paint of the tab",
          timed(&column,
                [&] {
                    bench.store->setTab(SessionStore::Tab::agents);
                    // The first cards on screen and laid out.
                    auto* shown = static_cast<AgentsView*>(column.page());
                    while (shown->cards().empty() || !shown->cards().front()->isVisible())
                        QCoreApplication::processEvents();
                    // Flushes the pending layout requests so the card layout is done before
                    // `timed` repaints.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                }),
          "< 200");
    auto* page = static_cast<AgentsView*>(column.page());
    std::vector<double> batches;
    // The remaining cards come in batches between events; each round is timed with its repaint
    // included.
    while (page->pendingCards() > 0) {
        QElapsedTimer round;
        round.start();
        QCoreApplication::processEvents();
        column.repaint();
        batches.push_back(msSince(round));
    }
    printSeries("agents: the rest in batches between events", batches, "-", "< 50");
    if (std::getenv("NORVEX_BENCH_DETAIL")) {
        for (size_t i = 0; i < batches.size(); ++i) std::printf("  round %zu: %.2f ms\n", i, batches[i]);
    }
    print("agents: a new card",
          timed(&column,
                [&] {
                    // Cards 0–499 are already in the list, so the appended card starts at index
                    // 500.
                    bench.patch({{"append", {{"research", {{"from", 500}, {"items", {card(500)}}}}}}});
                }),
          "< 20");
}

void displays()
{
    Bench bench;
    Json::Value listed = Json::Value::object();
    // Ten displays, D0 to D9, all listed at revision 1.
    for (int i = 0; i < 10; ++i)
        listed["D" + std::to_string(i)] = {{"agent", "Numbers"}, {"title", "Figures"}, {"rev", 1}};
    bench.snapshot({{"displays", listed}});
    for (int i = 0; i < 10; ++i) {
        for (int rev = 1; rev <= 2; ++rev) {
            // Both revisions of each display are answered with the bounds document for that
            // revision, so revision 2 can load later.
            bench.http->reply("GET", bench.file("D" + std::to_string(i), rev),
                              HttpResponse{200, Json::compact(test::boundsDocument(rev))});
        }
    }

    auto model = bench.store->displayModel("D0");
    DisplayView view(model, bench.context());
    view.resize(420, 480);
    view.show();
    settle();
    print("display at its bounds: built and painted",
          timed(&view,
                [&] {
                    // The loop waits until the model holds a loaded display, so the figure
                    // includes fetching and building it.
                    model->setOpen(true);
                    while (!model->display()) QCoreApplication::processEvents();
                }),
          "< 150");

    // Nine more windows, each showing its display.
    std::vector<std::unique_ptr<DisplayView>> windows;
    for (int i = 1; i < 10; ++i) {
        auto other = bench.store->displayModel("D" + std::to_string(i));
        auto window = std::make_unique<DisplayView>(other, bench.context());
        window->resize(420, 480);
        window->show();
        other->setOpen(true);
        while (!other->display()) QCoreApplication::processEvents();
        windows.push_back(std::move(window));
    }
    settle();

    Json::Value moved = listed;
    // Every listed display is moved to revision 2, and one "set" patch sends them all at once.
    for (auto& [id, meta] : moved.items()) meta["rev"] = 2;
    print("ten open windows moving to a new revision",
          timed(&view,
                [&] {
                    bench.patch({{"set", {{"displays", moved}}}});
                    // Counts as done only when all ten models, D0 included, show revision 2.
                    auto allMoved = [&] {
                        for (int i = 0; i < 10; ++i) {
                            auto one = bench.store->displayModel("D" + std::to_string(i));
                            if (one->displayRev() != 2) return false;
                        }
                        return true;
                    };
                    while (!allMoved()) QCoreApplication::processEvents();
                    // `timed` repaints only the first window, so the other nine are repainted here
                    // to count their painting too.
                    for (auto& window : windows) window->repaint();
                }),
          "< 1500");

    // Revision 1 was loaded when the window opened, so this step needs no fetch.
    print("display: a step to a loaded revision", timed(&view, [&] { model->go(1); }), "< 150");
    // Changes only the removed flag, so the figure is the cost of that change alone.
    print("display: a change of removed alone", timed(&view, [&] { model->setRemoved(true); }), "< 5");
}

// A display window stepping through eight revisions, each showing its own 5600 × 5600 PNG (all
// eight the same bytes of 120 KB, under eight names), as an agent that redraws a chart would.
void pictures()
{
    constexpr int kRevisions = 8;
    Bench bench;
    // The snapshot lists the display at revision 8 from the start.
    bench.snapshot({{"displays", {{"P", {{"agent", "Numbers"}, {"title", "Plan"}, {"rev", kRevisions}}}}}});
    const std::string picture = test::pictureBytes(5600, 5600, "PNG");
    const std::string folder = ORIGINS[0] + "/r/" + kToken + "/displays/P/";
    for (int rev = 1; rev <= kRevisions; ++rev) {
        const std::string name = "plan" + std::to_string(rev) + ".png";
        const Json::Value document{
            {"title", "Plan"},
            {"blocks", {{{"kind", "image"}, {"title", "Berth"}, {"image", {{"src", name}, {"alt", "Plan"}}}}}}};
        // Each revision's document points to its own file name, but every name is answered with
        // the same picture bytes.
        bench.http->reply("GET", bench.file("P", rev), HttpResponse{200, Json::compact(document)});
        bench.http->reply("GET", folder + name, HttpResponse{200, picture});
    }
    // The size is shown in decimal kilobytes (bytes / 1000).
    std::printf("%-58s %9.0f KB\n", "pictures: one PNG body", double(picture.size()) / 1000);

    auto model = bench.store->displayModel("P");
    DisplayView view(model, bench.context());
    view.resize(420, 480);
    view.show();
    settle();
    // The baseline and the reset peak come after the empty window is shown and before it is
    // opened, so neither counts the window itself.
    const double before = residentMiB();
    resetResidentPeak();
    // A revision counts as shown once the model has reached the revision it asked for and the
    // first block is an image that is no longer loading.
    auto shown = [&] {
        const std::vector<BlockView*> blocks = view.blocks();
        auto* image = blocks.empty() ? nullptr : dynamic_cast<ImageBlock*>(blocks[0]->content());
        return model->displayRev() == model->rev() && image && image->phase() != ImageBlock::Phase::loading;
    };
    model->setOpen(true);
    for (int rev = kRevisions; rev >= 1; --rev) {
        // Revision 8 is where the model starts once it is opened, so only revisions 7 down to 1
        // need a step.
        if (rev < kRevisions) model->go(rev);
        while (!shown()) QCoreApplication::processEvents();
        view.repaint();
    }
    const double held = residentMiB();
    std::printf("%-58s %9.0f MiB\n", "pictures: resident before the window loads", before);
    std::printf("%-58s %9.0f MiB\n", "pictures: resident once all eight were shown", held);
    // What the window still holds once all eight have been shown, over the baseline.
    std::printf("%-58s %9.0f MiB\n", "pictures: held by the window", held - before);
    std::printf("%-58s %9.0f MiB\n", "pictures: peak resident while they came", peakResidentMiB());
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    // An existing QT_QPA_PLATFORM is left alone; otherwise the offscreen platform is set before
    // the application is created.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    setProcessConstants({});
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    // A part may be named: transcript, growth, cards, displays or pictures.
    const std::string only = argc > 1 ? argv[1] : "";
    // With no argument every part runs in this order; with an argument only the part of that name
    // runs, and an unknown name runs none.
    if (only.empty() || only == "transcript") transcript();
    if (only.empty() || only == "growth") transcriptGrowth();
    if (only.empty() || only == "cards") cards();
    if (only.empty() || only == "displays") displays();
    if (only.empty() || only == "pictures") pictures();
    return 0;
}
