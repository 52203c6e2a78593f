/*
 * Drives display documents through the chart and display views, using a fake site. DisplayFixture
 * seeds display L1 at revision 3 and builds a DisplayView on its model, shown at a fixed size.
 * Most tests hold replies, open the model, answer the pending requests in order and settle before
 * checking widgets. HangGuard ends the process if a chart-drawing step runs too long. drawnTexts
 * and shownTexts read back the text items that a laid-out chart puts in its scene.
 */
#include "ViewsFixture.h"
#include "assistant/PictureBytes.h"
#include "support/DisplayDocuments.h"
#include "views/display/BlockCharts.h"
#include "views/display/BlockView.h"
#include "views/display/DisplayView.h"
#include "views/display/ImageBlock.h"
#include "views/look/Symbols.h"

#include <QCoreApplication>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

using namespace norvex;
using test::ViewsFixture;

namespace {

// The view is resized and shown, so its widgets have real geometry when tests measure them.
struct DisplayFixture : ViewsFixture {
    std::shared_ptr<DisplayModel> model;
    std::unique_ptr<DisplayView> view;

    DisplayFixture()
    {
        // Revision 3 is the latest in the snapshot, which is why the counter starts at 3/3 and why
        // file(3) is the document the model loads.
        snapshot(R"({"displays":{"L1":{"agent":"Skeptic","title":"Claims","rev":3}}})");
        model = store->displayModel("L1");
        view = std::make_unique<DisplayView>(model, context());
        view->resize(420, 480);
        view->show();
    }
    // Address of revision rev's JSON document in the display's folder; for example, file(3) ends
    // in /displays/L1/3.json.
    std::string file(int rev) const
    {
        return site(std::string("/r/") + kToken + "/displays/L1/" + std::to_string(rev) + ".json");
    }
    // Address of a file in the same folder, where an image block's src is looked up, as the
    // chart.png request shows.
    std::string picture(const std::string& name) const
    {
        return site(std::string("/r/") + kToken + "/displays/L1/" + name);
    }
    // Wraps a document as a 200 answer carrying its compact JSON text.
    static HttpResponse json(const Json::Value& document) { return {200, Json::compact(document)}; }
};

// Ends the program with a message when the guarded step outlives `limit`: a chart that reads
// /dev/zero as a picture never returns and grows without end, and must not hang the suite.
class HangGuard {
public:
    // The watcher waits up to limit for the destructor's signal. The predicate form ignores
    // spurious wakeups. On timeout the watcher names the step and exits.
    HangGuard(std::chrono::seconds limit, std::string step)
        : watcher_([this, limit, step = std::move(step)] {
              std::unique_lock lock(mutex_);
              if (released_.wait_for(lock, limit, [this] { return done_; })) return;
              std::fprintf(stderr, "%s did not end within %lld s\n", step.c_str(), (long long)limit.count());
              // _Exit skips destructors and atexit handlers, so a main thread stuck in drawing
              // cannot block the exit.
              std::_Exit(3);
          })
    {
    }
    // done_ is set under the lock before the notify, so the watcher sees it whether or not it is
    // already waiting. join keeps the thread from outliving the members it reads.
    ~HangGuard()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_one();
        watcher_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    // Declared last, so the mutex, condition and flag are built before the watcher thread starts
    // using them.
    std::thread watcher_;
};

// The texts of the chart's scene (axis labels, legend names) once it is laid out `width` wide and drawn.
std::vector<QGraphicsTextItem*> drawnTexts(QChartView& chart, int width)
{
    // grab() renders the view, which lays out the scene so axis labels and legend entries exist as
    // placed text items.
    chart.resize(width, chart.height());
    chart.grab();
    std::vector<QGraphicsTextItem*> texts;
    // Text items with empty text are skipped, so only labels that show something are counted.
    for (QGraphicsItem* item : chart.scene()->items())
        if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item); text && !text->toPlainText().isEmpty())
            texts.push_back(text);
    return texts;
}

// The same as a reader sees them.
std::multiset<QString> shownTexts(QChartView& chart)
{
    std::multiset<QString> texts;
    // A multiset, because one text can appear more than once, such as an x label that is also a
    // series name.
    for (QGraphicsTextItem* item : drawnTexts(chart, 420)) texts.insert(item->toPlainText());
    return texts;
}

}  // namespace

TEST(DisplayCharts, SiteTextsShowLiterallyAndLoadNothing)
{
    const std::string texts[] = {R"(<img src="/dev/zero">)", "<b>B</b>", "&amp;"};
    std::vector<norvex::Display::Bar> bars;
    std::vector<norvex::Display::Series> series;
    for (const std::string& text : texts) {
        bars.push_back({text, 2});
        series.push_back({text, {}});
        // Each series gets one point for every text, so each text is also an x category. The
        // values are the series' position, 1, 2 and 3.
        for (const std::string& x : texts) series.back().points.push_back({x, double(series.size())});
    }
    std::multiset<QString> barTexts;
    std::multiset<QString> lineTexts;
    {
        // The charts are built and read inside the guard's scope, so the guard covers construction
        // and drawing.
        const HangGuard guard(std::chrono::seconds(20), "drawing charts with markup in their labels");
        BarsChart barsChart(bars, "min");
        LineChart lineChart(series);
        barTexts = shownTexts(barsChart);
        lineTexts = shownTexts(lineChart);
    }
    for (const std::string& text : texts) {
        const QString literal = QString::fromStdString(text);
        // Matching the literal string, with its tags and entity, shows that the label was not read
        // as markup.
        EXPECT_EQ(barTexts.count(literal), 1u) << text << ": a bar label";
        // Once on the x axis, once in the legend.
        EXPECT_EQ(lineTexts.count(literal), 2u) << text << ": a line label and a series name";
    }
}

TEST(DisplayCharts, ALineChartShowsItsWholeScale)
{
    const struct {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        {"metres", {1.2, 4.4, 0.9}},
        {"thousands", {1200, 25000, 18000}},
        {"below zero", {-0.25, 0.5, 0.75}},
    };
    for (const auto& c : cases) {
        // Two series, so the legend takes its share of the chart's fixed height.
        std::vector<norvex::Display::Series> tides{{"Predicted", {}}, {"Observed", {}}};
        for (auto& tide : tides)
            for (double value : c.values)
                tide.points.push_back(
                    {"x" + std::to_string(tide.points.size()), value * (tide.name == "Observed" ? 0.9 : 1)});
        LineChart chart(tides);
        int numbers = 0;
        for (QGraphicsTextItem* label : drawnTexts(chart, 420)) {
            const QString text = label->toPlainText();
            // Skips the x categories and the legend names, leaving only the value axis's tick
            // labels.
            if (text.startsWith('x') || text == "Predicted" || text == "Observed") continue;
            bool isNumber = false;
            text.toDouble(&isNumber);
            EXPECT_TRUE(isNumber) << c.name << ": " << text.toStdString();
            numbers += isNumber;
            // A tick label whose left edge maps to a negative view coordinate is cut off by the
            // chart's left edge.
            const QRect place = chart.mapFromScene(label->sceneBoundingRect()).boundingRect();
            EXPECT_GE(place.left(), 0) << c.name << ": " << text.toStdString() << " is cut by the window's edge";
        }
        // At least three numeric labels, so the axis shows a scale and not just its bounds.
        EXPECT_GE(numbers, 3) << c.name;
    }
}

TEST(DisplayView, LoadsShowsEveryKindAndStepsThroughRevisions)
{
    DisplayFixture f;
    DisplayView& view = *f.view;
    // Before opening, the view shows its loading state with the snapshot's title and revision, and
    // there is no later revision to step to.
    EXPECT_FALSE(view.loading()->isHidden());
    EXPECT_TRUE(view.failure()->isHidden());
    EXPECT_EQ(view.title()->text(), "Claims");
    EXPECT_EQ(view.counter()->text(), "3/3");
    EXPECT_FALSE(view.laterButton()->isEnabled());

    // Replies are held, so the test answers each request itself and can count what is pending in
    // between.
    f.http->holdReplies(true);
    f.model->setOpen(true);
    ASSERT_EQ(f.http->pendingCount(), 1u);
    f.http->answer(f.json(test::everyKindDocument()));
    f.settle();
    EXPECT_TRUE(view.loading()->isHidden());
    EXPECT_EQ(view.title()->text(), "Ferry options");
    const std::vector<BlockView*> blocks = view.blocks();
    // The every-kind document gives seven blocks; the checks below use 3 for bars, 4 for the line
    // chart and 6 for the image.
    ASSERT_EQ(blocks.size(), 7u);
    EXPECT_EQ(blocks[0]->titleLabel()->text(), "Summary");

    // The bars: the first, longest, on top, each with its value and unit.
    auto* bars = dynamic_cast<BarsChart*>(blocks[3]->content());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->height(), 92);
    EXPECT_EQ(bars->annotation(0), "48 min");
    EXPECT_EQ(bars->annotation(1), "31.5 min");
    // Earlier rows sit higher, and the first bar's greater length puts its value label further
    // right than the third's.
    EXPECT_LT(bars->annotationRect(0).top(), bars->annotationRect(2).top());
    EXPECT_GT(bars->annotationRect(0).left(), bars->annotationRect(2).left());
    EXPECT_EQ(dynamic_cast<LineChart*>(blocks[4]->content())->height(), 170);

    // The picture comes with a plain request: no key, no claim, no header at all.
    auto* image = dynamic_cast<ImageBlock*>(blocks[6]->content());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->phase(), ImageBlock::Phase::loading);
    ASSERT_EQ(f.http->pendingCount(), 1u);
    const HttpRequest pictureRequest = f.http->requests().back();
    EXPECT_EQ(pictureRequest.url, f.picture("chart.png"));
    EXPECT_TRUE(pictureRequest.headers.empty());
    EXPECT_EQ(pictureRequest.timeout, Millis(60000));
    // A 40x20 PNG answers the picture request; the loaded picture keeps that size because it is
    // well under the pixel budget.
    f.http->answer(HttpResponse{200, test::pictureBytes(40, 20, "PNG", Qt::blue)});
    f.settle();
    ASSERT_EQ(image->phase(), ImageBlock::Phase::loaded);
    EXPECT_EQ(image->pictureView()->picture().size(), QSize(40, 20));
    EXPECT_EQ(image->creditLine()->text(), "Harbour office");

    // An older revision that fails to load: the document stays, the stepper moves.
    view.earlierButton()->click();
    EXPECT_EQ(view.counter()->text(), "2/3");
    EXPECT_FALSE(view.olderVersion()->isHidden());
    // This 404 answers the revision 2 request. The model records the failure, but the view hides
    // its failure notice and keeps the blocks it has.
    f.http->answer(HttpResponse{404, "Not found."});
    f.settle();
    EXPECT_TRUE(f.model->failed());
    EXPECT_TRUE(view.failure()->isHidden());
    // Comparing block pointers shows that the widgets were kept, not rebuilt.
    EXPECT_EQ(view.blocks(), blocks);

    // Back to the latest: from the cache, the same widgets, no request, the picture kept.
    const size_t requests = f.http->requests().size();
    view.laterButton()->click();
    f.settle();
    EXPECT_EQ(f.http->requests().size(), requests);
    EXPECT_EQ(view.blocks(), blocks);
    EXPECT_TRUE(view.olderVersion()->isHidden());
    EXPECT_EQ(image->phase(), ImageBlock::Phase::loaded);

    // The agent left: only the title changes.
    f.model->setRemoved(true);
    EXPECT_EQ(view.title()->text(), "Ferry options (removed)");
    EXPECT_EQ(view.blocks(), blocks);
}

TEST(DisplayView, PicturesThatCannotShow)
{
    const struct {
        const char* label;
        HttpResult answer;
        std::string alt;
        const char* failure;
    } cases[] = {
        {"not found", HttpResponse{404, ""}, "Plan", "Plan"},
        {"not a picture", HttpResponse{200, "<html>"}, "", "Image"},
        {"over 10 MB", HttpResponse{200, std::string(10 * 1024 * 1024 + 1, 'x')}, "Plan", "Plan"},
        {"no answer", TransportError{"reset"}, "Plan", "Plan"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so requests and held answers do not carry over between
        // cases.
        DisplayFixture f;
        Json::Value document = test::everyKindDocument();
        Json::Value& image = document["blocks"][6]["image"];
        image["alt"] = c.alt;
        f.http->holdReplies(true);
        f.model->setOpen(true);
        f.http->answer(f.json(document));
        f.settle();
        // The first held answer was the document; this one answers the picture request that the
        // image block made.
        f.http->answer(c.answer);
        f.settle();
        auto* block = dynamic_cast<ImageBlock*>(f.view->blocks()[6]->content());
        ASSERT_NE(block, nullptr) << c.label;
        EXPECT_EQ(block->phase(), ImageBlock::Phase::failed) << c.label;
        const auto labels = block->failureLabel()->findChildren<QLabel*>();
        ASSERT_FALSE(labels.empty()) << c.label;
        // The failure's text is read from the last label inside the failure widget.
        EXPECT_EQ(labels.back()->text(), c.failure) << c.label;
    }
}

TEST(DisplayView, AnswersAfterTheWindowIsGoneAreDropped)
{
    DisplayFixture f;
    f.http->holdReplies(true);
    f.model->setOpen(true);
    f.http->answer(f.json(test::everyKindDocument()));
    f.settle();
    ASSERT_EQ(f.http->pendingCount(), 1u);  // the picture
    // Destroys the view while the picture request is still pending. The test passes if answering
    // it afterwards does not crash.
    f.view.reset();
    f.http->answer(HttpResponse{200, test::pictureBytes(4, 4, "PNG")});
    f.settle();
    SUCCEED();
}

TEST(BlockView, FailedOrMissingFolderAndOddRows)
{
    test::ViewsFixture f;
    DisplayPictures pictures(f.http, f.main);
    // An image block whose src is a.png, with its other fields empty.
    norvex::Display::Block image{"image", "Berth", {}, {}, {}, {}, {}, "", {}, norvex::Display::Image{"a.png", "", ""}};
    // With no folder to look the src up in, no image content is built.
    BlockView noFolder(image, std::nullopt, pictures);
    EXPECT_EQ(noFolder.content(), nullptr);
    // A src with a subfolder is refused even when a folder is given. Neither case sends any
    // request.
    image.image->src = "sub/a.png";
    BlockView refused(image, QUrl("https://app.norvex.example/r/t/displays/L1/"), pictures);
    EXPECT_EQ(refused.content(), nullptr);
    EXPECT_TRUE(f.http->requests().empty());

    // A block of an unknown kind still shows its title but has no content.
    norvex::Display::Block unknown{"poem", "Only the title", {}, {}, {}, {}, {}, "", {}, std::nullopt};
    BlockView poem(unknown, std::nullopt, pictures);
    EXPECT_EQ(poem.content(), nullptr);
    EXPECT_EQ(poem.titleLabel()->text(), "Only the title");

    // Rows of 1, 3 and 0 cells give four labels in all, so short and empty rows gain no filler
    // cells.
    norvex::Display::Block table{"table", "", {}, {}, {}, {{"a"}, {"b", "c", "d"}, {}}, {}, "", {}, std::nullopt};
    BlockView rows(table, std::nullopt, pictures);
    // An empty title gives no title label at all.
    EXPECT_EQ(rows.titleLabel(), nullptr);
    ASSERT_NE(rows.content(), nullptr);
    EXPECT_EQ(rows.content()->findChildren<QLabel*>().size(), 4);

    norvex::Display::Block noBars{"bars", "Empty", {}, {}, {}, {}, {}, "", {}, std::nullopt};
    BlockView empty(noBars, std::nullopt, pictures);
    // A bars block with no bars still takes a height of 36.
    EXPECT_EQ(empty.content()->height(), 36);
}

TEST(DisplayView, ADocumentAtEveryBoundOfItsFormat)
{
    DisplayFixture f;
    // An answer is registered for the revision 3 file, so opening loads the document without held
    // replies.
    f.http->replyFromNow("GET", f.file(3), f.json(test::boundsDocument()));
    f.model->setOpen(true);
    f.settle();
    ASSERT_EQ(f.view->blocks().size(), 8u);
    auto* bars = dynamic_cast<BarsChart*>(f.view->blocks()[4]->content());
    ASSERT_NE(bars, nullptr);
    // Thirty bars at 28 each plus 8, so the chart's height grows with its bar count; bar 0 sits
    // above bar 29.
    EXPECT_EQ(bars->height(), 30 * 28 + 8);
    EXPECT_LT(bars->annotationRect(0).top(), bars->annotationRect(29).top());
}
