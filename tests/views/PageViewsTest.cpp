/*
 * Widget tests that load session data into a shared store through the fixture's snapshot, patch
 * and take calls, then check how the live views react. Transcript tests cover how rows change,
 * following the end of the list, relayout after a width change, wrapping and copying. Agents tests
 * cover cards kept by id, cards built in batches and the callbacks behind windows and links. The
 * summary test checks that a section keeps its widget when a different section changes. Most tests
 * run the main event queue with settle or processEvents before checking, because the views do part
 * of their work on later turns of the queue.
 */
#include "ViewsFixture.h"
#include "support/Screenshots.h"
#include "support/TestEnvironment.h"
#include "views/agents/AgentsView.h"
#include "views/agents/CardView.h"
#include "views/agents/WindowsRow.h"
#include "views/look/Color.h"
#include "views/look/Empty.h"
#include "views/look/LinkLabel.h"
#include "views/look/PillButton.h"
#include "views/summary/SummaryView.h"
#include "views/transcript/TranscriptView.h"
#include "views/transcript/TurnDelegate.h"
#include "views/transcript/TurnHeights.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace norvex;
using test::ViewsFixture;

namespace {

// Builds one turn object. Its start is id * 4000 ms, so turn 1 starts at 4000 ms and copies as
// "0:04", and turn 2 copies as "0:08". The text and speaker are spliced in without escaping, so
// callers pass only text that needs no JSON escaping.
std::string turnJson(int id, const std::string& text, const std::string& speaker = "Speaker A")
{
    return R"({"t":)" + std::to_string(id) + R"(,"speaker":")" + speaker + R"(","start":)" + std::to_string(id * 4000) +
           R"(,"text":")" + text + R"("})";
}

// Joins turns 1..count with commas, ready to sit inside a "turns" array, and gives the empty
// string for a count of 0. Each text names its id, so rows stay easy to tell apart.
std::string turns(int count)
{
    std::string list;
    for (int id = 1; id <= count; ++id)
        list += (id > 1 ? "," : "") +
                turnJson(id, "Line " + std::to_string(id) + " of a meeting about the ferry timetable");
    return list;
}

// The heights cache is held in a shared_ptr that is also handed to the view, so a test can count
// how many row heights the view has cached.
struct TranscriptFixture : ViewsFixture {
    std::shared_ptr<TurnHeights> heights = std::make_shared<TurnHeights>();
    std::unique_ptr<TranscriptView> view;

    // Each call builds a fresh view over the fixture's store, so a snapshot taken before show() is
    // already there when the view first lays out.
    TranscriptView& show()
    {
        view = std::make_unique<TranscriptView>(store, context(), heights);
        view->resize(380, 300);
        view->show();
        settle();  // the page scrolls to its end on the next turn of the main queue
        return *view;
    }
    // The list's own vertical scroll bar is what the follow tests move and read.
    QScrollBar* bar() const { return view->list()->verticalScrollBar(); }
};

}  // namespace

// Starts from an empty store, which shows one placeholder row and no "Latest" pill, then feeds one
// event at a time and checks the model's change counts after each.
TEST(TranscriptView, ANewTurnAddsOneRowAndKeepsTheRest)
{
    TranscriptFixture f;
    TranscriptView& view = f.show();
    EXPECT_EQ(view.model().kind(0), TurnListModel::Kind::placeholder);
    ASSERT_NE(view.placeholder(), nullptr);
    EXPECT_TRUE(view.latestButton()->isHidden());

    f.snapshot(R"({"turns":[)" + turns(3) + "]}");
    EXPECT_EQ(view.model().rowCount(), 3);
    EXPECT_EQ(view.model().kind(0), TurnListModel::Kind::line);

    // Each step names the store event, its data, and the inserts, removes and changes that the
    // model must report, plus the row count after it. The two partial events share id "p", so the
    // second changes the row the first added. The corrected turn reuses id 2, so it changes row 1
    // in place.
    const struct {
        const char* label;
        std::string event;
        std::string data;
        int inserted;
        int removed;
        int changed;
        int rows;
    } steps[] = {
        {"a new turn", "turn", turnJson(4, "Four"), 1, 0, 0, 4},
        {"a partial line", "partial", R"({"id":"p","speaker":"Speaker B","text":"Fi"})", 1, 0, 0, 5},
        {"the partial line grows", "partial", R"({"id":"p","speaker":"Speaker B","text":"Five"})", 0, 0, 1, 5},
        {"a corrected turn", "turn", turnJson(2, "Two, corrected"), 0, 0, 1, 5},
    };
    for (const auto& step : steps) {
        f.store->take(step.event, step.data);
        const auto& changes = view.model().lastChanges();
        EXPECT_EQ(changes.inserted, step.inserted) << step.label;
        EXPECT_EQ(changes.removed, step.removed) << step.label;
        EXPECT_EQ(changes.changed, step.changed) << step.label;
        EXPECT_EQ(view.model().rowCount(), step.rows) << step.label;
    }
    // Row 4 is the partial line that follows the four final turns in rows 0 to 3.
    EXPECT_TRUE(view.model().line(4)->row.partial);
    EXPECT_EQ(view.model().line(1)->row.text, "Two, corrected");

    // A line that grows onto more lines takes more room.
    const QModelIndex partial = view.model().index(4);
    // The row height before the partial text grows, used as the baseline for the growth check.
    const int before = view.list()->visualRect(partial).height();
    std::string longer = "Five";
    // Twelve repeats make the text far wider than a 380-pixel view, so it must wrap onto several
    // lines.
    for (int i = 0; i < 12; ++i) longer += " and then some more words about the ferry";
    f.store->take("partial", R"({"id":"p","speaker":"Speaker B","text":")" + longer + R"("})");
    // Lets the list lay the changed row out again. The 30-pixel margin asks for real extra lines,
    // not a pixel of rounding.
    QCoreApplication::processEvents();
    EXPECT_GT(view.list()->visualRect(partial).height(), before + 30);
}

// Feeds a model the old rows and then the new rows with only the touched ids listed, and expects
// the same lines and row count as a model given the new rows in one go.
TEST(TurnListModel, ComparingOnlyTouchedTurnsGivesTheRowsOfAFullCompare)
{
    // The last field is true for negative ids, which the cases below use for partial lines.
    auto row = [](std::int64_t id, const std::string& text) {
        return TurnRow{id, "Speaker A", id * 1000, text, false, id < 0};
    };
    // Translations follow the row's text, so a touched turn takes a new one.
    const TurnListModel::TranslationOf translation = [](const TurnRow& turn) -> std::optional<std::string> {
        return "~" + turn.text;
    };
    const struct {
        const char* label;
        std::vector<TurnRow> before;
        std::vector<TurnRow> after;
        std::vector<std::int64_t> touched;
    } cases[] = {
        {"a new turn", {row(1, "a"), row(2, "b")}, {row(1, "a"), row(2, "b"), row(3, "c")}, {3}},
        {"a corrected turn", {row(1, "a"), row(2, "b"), row(3, "c")}, {row(1, "a"), row(2, "B"), row(3, "c")}, {2}},
        {"a late turn between", {row(1, "a"), row(3, "c")}, {row(1, "a"), row(2, "b"), row(3, "c")}, {2}},
        {"a partial line grows", {row(1, "a"), row(-1, "Fi")}, {row(1, "a"), row(-1, "Five")}, {}},
        {"a partial line turns final", {row(1, "a"), row(-1, "Fi")}, {row(1, "a"), row(2, "Five")}, {2}},
        {"a new turn after a partial", {row(1, "a"), row(-1, "x")}, {row(1, "a"), row(2, "b"), row(-1, "xy")}, {2}},
    };
    // The case of a partial line growing passes an empty touched list, so its new text must still
    // reach the model without being listed.
    for (const auto& step : cases) {
        TurnListModel touchedOnly;
        touchedOnly.setContent(false, step.before, translation);
        touchedOnly.setContent(false, step.after, translation, &step.touched);
        TurnListModel whole;
        whole.setContent(false, step.after, translation);
        EXPECT_EQ(touchedOnly.lines(), whole.lines()) << step.label;
        EXPECT_EQ(touchedOnly.rowCount(), whole.rowCount()) << step.label;
    }
}

TEST(TranscriptView, FollowsStopsAndComesBackWithLatest)
{
    TranscriptFixture f;
    // Forty turns in a 300-pixel-high view leave a real scroll range, so following can be seen.
    f.snapshot(R"({"turns":[)" + turns(40) + "]}");
    TranscriptView& view = f.show();
    ASSERT_GT(f.bar()->maximum(), 0);
    EXPECT_EQ(f.bar()->value(), f.bar()->maximum());
    EXPECT_TRUE(view.following());

    // New lines while at the end: the list moves with them.
    f.store->take("turn", turnJson(41, "Forty-one"));
    EXPECT_EQ(f.bar()->value(), f.bar()->maximum());

    // Up a little, the end still close: still following.
    f.bar()->setValue(f.bar()->maximum() - 20);
    EXPECT_TRUE(view.following());
    // Further up: no more following, and "Latest" shows.
    f.bar()->setValue(f.bar()->maximum() - 200);
    EXPECT_FALSE(view.following());
    EXPECT_FALSE(view.latestButton()->isHidden());
    // While not following, a new turn must leave the scroll position where the person put it.
    const int kept = f.bar()->value();
    f.store->take("turn", turnJson(42, "Forty-two"));
    QCoreApplication::processEvents();  // the list lays the new row out
    EXPECT_EQ(f.bar()->value(), kept);

    // Back down by hand within reach of the end: following again, the pill goes.
    f.bar()->setValue(f.bar()->maximum() - 10);
    EXPECT_TRUE(view.following());
    EXPECT_TRUE(view.latestButton()->isHidden());

    // From the top, the "Latest" pill shows. A click on it turns following back on at once. The
    // scroll reaches the end only after later events, hence the wait loop.
    f.bar()->setValue(0);
    ASSERT_FALSE(view.latestButton()->isHidden());
    ViewsFixture::click(view.latestButton());
    EXPECT_TRUE(view.following());
    EXPECT_TRUE(view.latestButton()->isHidden());
    EXPECT_TRUE(test::runEventsUntil([&] { return f.bar()->value() == f.bar()->maximum(); }));
}

TEST(TranscriptView, WidthChangeLaysOutWhatShowsFirstThenTheRest)
{
    TranscriptFixture f;
    f.snapshot(R"({"turns":[)" + turns(200) + "]}");
    TranscriptView& view = f.show();
    // Showing the view measured every turn, so the cache holds one height for each of the 200
    // rows.
    const size_t cached = f.heights->size();
    EXPECT_EQ(cached, 200u);

    // A narrower width makes the cached heights wrong. After a single pass of events, only the
    // rows on screen (here the last row, since the view follows) must be exact, while row 0 still
    // uses an estimate.
    view.resize(300, 300);
    QCoreApplication::processEvents();
    // What shows is exact, so it draws right; the rest comes in batches between events.
    const int width = view.delegate()->layoutWidth();
    const QModelIndex last = view.model().index(view.model().rowCount() - 1);
    EXPECT_TRUE(view.delegate()->hasExactHeight(*view.model().line(last.row()), width));
    EXPECT_FALSE(view.delegate()->hasExactHeight(*view.model().line(0), width));
    EXPECT_TRUE(view.following());
    // settle lets the remaining batches run. After that every row has an exact height, the view is
    // still at the end, and no estimating is left.
    f.settle();
    for (int row = 0; row < view.model().rowCount(); ++row)
        EXPECT_TRUE(view.delegate()->hasExactHeight(*view.model().line(row), width)) << row;
    EXPECT_EQ(f.bar()->value(), f.bar()->maximum());
    EXPECT_FALSE(view.delegate()->estimating());
}

TEST(TranscriptView, AnyTextShowsWhole)
{
    TranscriptFixture f;
    // 400 letters with no break points, wider than any row.
    const std::string longWord(400, 'x');
    f.snapshot(R"({"turns":[)" + turnJson(1, "") + "," + turnJson(2, longWord) + "," +
               turnJson(3, "\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 e\u0301\u0301\u0301", "") + "]}");
    TranscriptView& view = f.show();
    ASSERT_EQ(view.model().rowCount(), 3);
    // Even with empty text or no speaker, each row must be taller than one line of the list's
    // font.
    const int lineHeight = view.list()->fontMetrics().height();
    // A word longer than the row wraps anywhere instead of running off.
    EXPECT_GT(view.list()->visualRect(view.model().index(1)).height(), 3 * lineHeight);
    for (int row = 0; row < 3; ++row) EXPECT_GT(view.list()->visualRect(view.model().index(row)).height(), lineHeight);
}

TEST(TranscriptView, LinesCopyAsPlainText)
{
    TranscriptFixture f;
    // The markup-like text must come out as literal characters, not as interpreted markup.
    f.snapshot(R"({"turns":[)" + turnJson(1, "Hello <b>&amp;</b>") + "," + turnJson(2, "Bye", "Speaker B") + "]}");
    TranscriptView& view = f.show();
    view.list()->selectAll();
    QTest::keySequence(view.list(), QKeySequence::Copy);
    // Each row copies as speaker, space and start clock, then the text on the next line, and rows
    // are separated by a blank line. The clocks 0:04 and 0:08 come from the id * 4000 start in
    // turnJson.
    EXPECT_EQ(QApplication::clipboard()->text(), "Speaker A 0:04\nHello <b>&amp;</b>\n\nSpeaker B 0:08\nBye");

    // A double-click opens the line in a read-only editor, to select part of it.
    const QRect row = view.list()->visualRect(view.model().index(1));
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view.list()->viewport(), Qt::LeftButton, {}, row.center());
    // The editor is looked up as a child of the list's viewport, where the double-click opened it.
    auto* editor = view.list()->viewport()->findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->toPlainText(), "Bye");
}

// Thirty cards, with headline 6 naming "Speaker A" so that a later alias patch changes exactly
// that one card.
TEST(AgentsView, CardsKeptByIdAndBuiltInBatches)
{
    ViewsFixture f;
    std::string research;
    for (int i = 1; i <= 30; ++i) {
        const std::string headline = i == 6 ? "Speaker A on claim 6" : "Claim " + std::to_string(i);
        research += (i > 1 ? "," : "") + std::string(R"({"id":"c)") + std::to_string(i) +
                    R"(","kind":"fact","headline":")" + headline + R"("})";
    }
    f.snapshot(R"({"research":[)" + research + "]}");
    AgentsView view(f.store, f.context());
    view.resize(380, 500);
    view.show();
    // The first show builds only kFirstCards widgets and leaves the rest pending, while the count
    // label already gives all 30.
    EXPECT_EQ(view.cards().size(), AgentsView::kFirstCards);
    EXPECT_EQ(view.pendingCards(), 30 - AgentsView::kFirstCards);
    EXPECT_EQ(view.count()->text(), "30 results, newest first");
    f.settle();
    ASSERT_EQ(view.cards().size(), 30u);
    // Cards are newest first, so the last item sent, "Claim 30", heads the list.
    EXPECT_EQ(view.cards().front()->look().headline, "Claim 30");
    const std::vector<CardView*> before = view.cards();

    // A new card builds one widget on top; the others keep theirs.
    f.patch(1, R"("append":{"research":{"from":30,"items":[{"id":"c31","kind":"fact","headline":"New"}]}})");
    std::vector<CardView*> after = view.cards();
    ASSERT_EQ(after.size(), 31u);
    EXPECT_EQ(after.front()->look().headline, "New");
    // The old widgets all sit one place lower, as the same pointers, so none were rebuilt.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin() + 1));

    // A changed card (a speaker's name in its headline) replaces its widget alone.
    f.patch(2, R"("set":{"aliases":{"Speaker A":"Hanne"}})");
    const std::vector<CardView*> renamed = view.cards();
    ASSERT_EQ(renamed.size(), 31u);
    std::vector<std::string> replaced;
    for (size_t i = 0; i < renamed.size(); ++i)
        if (renamed[i] != after[i]) replaced.push_back(renamed[i]->look().headline);
    EXPECT_EQ(replaced, (std::vector<std::string>{"Hanne on claim 6"}));
}

TEST(AgentsView, WindowsAndLinksOpenThroughTheirCallbacks)
{
    ViewsFixture f;
    // c1 is an agent card with one mail source and one web source. c2 is a plain fact. Display L1
    // exists at revision 2 and is marked busy.
    f.snapshot(R"({
      "research":[{"id":"c1","kind":"agent","agent":"Skeptic","headline":"Hm",
                   "sources":[{"title":"Mail","url":"mailto:a@b.example"},{"title":"Site","url":"https://s.example"}]},
                  {"id":"c2","kind":"fact","agent":"Skeptic"}],
      "displays":{"L1":{"agent":"Skeptic","title":"Claims","rev":2}},
      "busy":{"L1":{"since":"2026-10-16T12:00:00Z"}}})");
    AgentsView view(f.store, f.context());
    view.show();
    ASSERT_FALSE(view.windowsRow()->isHidden());
    // The one busy entry is not research, so it counts as an agent, the same rule the busy header
    // test checks.
    EXPECT_EQ(view.busyText()->text(), "1 agent working");
    ViewsFixture::click(view.addButton());
    EXPECT_EQ(f.store->mode(), SessionStore::Mode::agentSetup);

    const std::vector<CardView*> cards = view.cards();
    ASSERT_EQ(cards.size(), 2u);
    // The card order is not assumed: the accent border picks out the agent card, and the other
    // card is the research one.
    CardView* added = cards[1]->look().accentBorder ? cards[1] : cards[0];
    CardView* research = added == cards[0] ? cards[1] : cards[0];
    EXPECT_EQ(research->windowButton(), nullptr);
    ASSERT_NE(added->windowButton(), nullptr);
    EXPECT_TRUE(added->look().unreadDot);
    ViewsFixture::click(added->windowButton());
    // Of the two sources, only the web address becomes a link. The mail source is dropped, as in
    // the card rows test.
    ASSERT_EQ(added->links().size(), 1u);
    ViewsFixture::click(added->links()[0]);
    EXPECT_EQ(f.browsed, (std::vector<QUrl>{QUrl("https://s.example")}));

    const auto& chips = view.windowsRow()->chips();
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_TRUE(chips[0].item.working);
    ViewsFixture::click(chips[0].widget);
    // The card's window button and the chip each opened L1 once, in that order.
    EXPECT_EQ(f.openedDisplays, (std::vector<std::string>{"L1", "L1"}));

    // Seen: the dots go.
    auto model = f.store->displayModel("L1");
    // The fake HTTP layer answers the fetch for revision 2 of L1. Opening the display model then
    // lets it load and count as seen.
    f.http->replyFromNow("GET", f.site(std::string("/r/") + test::SiteFixture::kToken + "/displays/L1/2.json"),
                         HttpResponse{200, R"({"title":"Claims"})"});
    model->setOpen(true);
    f.settle();
    EXPECT_FALSE(view.windowsRow()->chips()[0].item.unread);
    // After the display is seen, the two cards do not both show an unread dot.
    EXPECT_FALSE(view.cards()[1]->look().unreadDot && view.cards()[0]->look().unreadDot);
}

TEST(AgentsView, AddAgentsPlusTurnsDarkWithItsTitle)
{
    ViewsFixture f;
    // A dark palette, set after show so that the view has to restyle.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(38, 40, 42));
    dark.setColor(QPalette::WindowText, QColor(232, 232, 232));
    dark.setColor(QPalette::Text, QColor(232, 232, 232));
    AgentsView view(f.store, f.context());
    view.show();
    view.setPalette(dark);
    const QImage drawn = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QWidget* add = view.addButton();
    // The button's area in view coordinates, inset 3 pixels so that the border and edge blending
    // are left out.
    const QRect inside = QRect(add->mapTo(&view, QPoint(0, 0)), add->size()).adjusted(3, 3, -3, -3);
    // The title and plus must use the dark palette's on-accent colour within a tolerance of 24,
    // and no near-white within 40.
    EXPECT_TRUE(test::containsColour(drawn, inside, Color::onTeal(dark), 24)) << "the title and its plus";
    EXPECT_FALSE(test::containsColour(drawn, inside, Qt::white, 40)) << "no white plus on the light accent";
}

TEST(WindowsRow, AVerticalWheelScrollsTheChipsSideways)
{
    ViewsFixture f;
    std::string displays;
    // Twelve window chips in a 300-pixel row overflow, so the row has a horizontal scroll range.
    for (int i = 1; i <= 12; ++i) {
        displays += (i > 1 ? "," : "") + ("\"D" + std::to_string(i) + "\":{\"agent\":\"Numbers\",\"title\":\"Window " +
                                          std::to_string(i) + "\",\"rev\":1}");
    }
    f.snapshot("{\"displays\":{" + displays + "}}");
    WindowsRow row(f.store, f.context());
    row.resize(300, row.sizeHint().height());
    row.show();
    QScrollBar* sideways = row.horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "more chips than room";
    const QPoint middle = row.viewport()->rect().center();
    // One notch of vertical wheel (angle delta −120), with no pixel delta, sent straight to the
    // viewport.
    QWheelEvent down(middle, row.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(row.viewport(), &down);
    EXPECT_GT(sideways->value(), 0);
}

TEST(SummaryView, PlaceholderAndSections)
{
    ViewsFixture f;
    // With no points yet, the summary shows its waiting text and hides the final label.
    SummaryView view(f.store);
    view.show();
    EXPECT_FALSE(view.placeholder()->isHidden());
    EXPECT_EQ(view.placeholder()->text(), SummaryView::kWaiting);
    EXPECT_TRUE(view.finalLabel()->isHidden());

    f.snapshot(R"({"points":[{"kind":"decision","speaker":"Ann","text":"Hourly ferries"}],
                   "actions":[{"owner":"Bo","action":"Call the port"}]})");
    ASSERT_EQ(view.sections().size(), 2u);
    EXPECT_TRUE(view.placeholder()->isHidden());
    // Index 1 holds the section that the actions-only patch must leave alone.
    QWidget* decisions = view.sections()[1];

    // A new point rebuilds its own section; the other keeps its widget.
    f.patch(1, R"("set":{"actions":[{"owner":"Bo","action":"Call the port"},{"owner":"Cy","action":"Send fares"}]})");
    ASSERT_EQ(view.sections().size(), 2u);
    EXPECT_EQ(view.sections()[1], decisions);

    // With both lists emptied and the session marked finished, the placeholder returns with the
    // "none" text instead of the waiting text.
    f.patch(2, R"("set":{"actions":[],"points":[]})");
    f.store->take("", R"({"finished":true})");
    EXPECT_FALSE(view.placeholder()->isHidden());
    EXPECT_EQ(view.placeholder()->text(), SummaryView::kNone);
}
