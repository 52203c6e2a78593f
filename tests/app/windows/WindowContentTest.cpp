// The bubble's face, the root view's choice of page and the keys the windows take, offscreen.
#include "app/windows/WindowKeys.h"
#include "app/windows/content/MiniView.h"
#include "app/windows/content/SessionRootView.h"
#include "app/windows/demo/DemoContent.h"
#include "app/windows/geometry/PanelGeometry.h"
#include "app/windows/panels/DisplayPanel.h"
#include "app/windows/panels/MiniPanel.h"
#include "app/windows/panels/SessionPanel.h"
#include "support/TestEnvironment.h"
#include "views/ViewsFixture.h"
#include "views/column/MainColumn.h"
#include "views/footer/FooterView.h"
#include "views/look/BusyDot.h"
#include "views/look/Color.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>
#include <optional>

namespace norvex {
namespace {

using Rec = SessionStore::Rec;
using Mode = SessionStore::Mode;

// Joins gtest with the views fixture so each case can contrast the fixture's session `store` with
// `idle`, and pick between them by a case's `session` flag.
struct WindowContent : ::testing::Test, test::ViewsFixture {
    // A store made by createIdle on the first origin; cases with `session` false use it in place
    // of the fixture's `store`.
    std::shared_ptr<SessionStore> idle = SessionStore::createIdle(services(), ORIGINS[0], std::nullopt);

    // Renders the widget and its children at its own size into an image cleared to transparent, so
    // any pixel the widget leaves undrawn keeps alpha 0, which the no-ring checks rely on.
    static QImage paint(QWidget* widget)
    {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // A pixel matches when it is mostly opaque (alpha above 200) and each channel is within 39 of
    // the colour; e.g. (200, 30, 30) against (220, 20, 20) differs by 20, 10 and 10 and passes.
    static bool near(QRgb pixel, const QColor& colour)
    {
        return qAlpha(pixel) > 200 && std::abs(qRed(pixel) - colour.red()) < 40 &&
               std::abs(qGreen(pixel) - colour.green()) < 40 && std::abs(qBlue(pixel) - colour.blue()) < 40;
    }

    // The bubble's sessions, each with the ring it shows if any.
    struct RingCase {
        // Chooses the fixture's `store` when true, `idle` when false.
        bool session;
        Rec rec;
        // The colour the ring must show, or nullopt when no ring may be drawn at all.
        std::optional<QColor> ring;
    };
    // Recording shows red and paused shows orange; an ended session and the idle store both show
    // no ring.
    static std::vector<RingCase> ringCases()
    {
        return {
            {true, Rec::recording, Color::red()},
            {true, Rec::paused, Color::orange()},
            {true, Rec::ended, std::nullopt},
            {false, Rec::ended, std::nullopt},
        };
    }
};

TEST_F(WindowContent, TheRingShowsWhileASessionRecordsOrPauses)
{
    // The stores outlive each iteration, so every case sets its own recording state before
    // building its view.
    for (const RingCase& c : ringCases()) {
        const auto shown = c.session ? store : idle;
        shown->setRecording(c.rec);
        MiniView view(shown, context());
        // Column 26 is the one the rim check below treats as the face's centre, measuring from
        // (26, 26).
        const QImage face = paint(&view);
        // The ring's middle, 2.5 pt in from the top edge; the disc starts 4 pt in.
        const QRgb ring = face.pixel(26, 2);
        if (c.ring) {
            EXPECT_TRUE(near(ring, *c.ring)) << int(c.rec) << " " << std::hex << ring;
        } else {
            // With no ring the pixel must stay fully transparent, as `paint` left it.
            EXPECT_EQ(qAlpha(ring), 0) << int(c.rec) << " session " << c.session;
        }
        // At 6 pt down the disc shows whatever the ring does, so every case checks it.
        EXPECT_TRUE(near(face.pixel(26, 6), Color::teal(view.palette())));
    }
}

TEST_F(WindowContent, ABubbleWithoutACompositorIsCutToWhatItShowsWithNoRim)
{
    for (const RingCase& c : ringCases()) {
        // Adds 10 for the idle store so its ended case is told apart from the session's ended case
        // in the trace.
        SCOPED_TRACE(int(c.rec) + (c.session ? 0 : 10));
        const auto shown = c.session ? store : idle;
        shown->setRecording(c.rec);
        auto* view = new MiniView(shown, context());
        MiniPanel bubble(nullptr, nullptr, view);
        bubble.resize(MiniView::kSide, MiniView::kSide);
        bubble.show();
        // Read after show(), once the panel has set its shape for what the view draws.
        const QRegion cut = bubble.mask();
        // The ring's outer edge is 1 pt in, the disc's 4 pt.
        EXPECT_EQ(cut.contains(QPoint(2, 26)), c.ring.has_value());
        EXPECT_TRUE(cut.contains(QPoint(6, 26)));
        // (0, 26) is outside the ring's outer edge, so it is always cut away.
        EXPECT_FALSE(cut.contains(QPoint(0, 26)));
        // Every pixel left round the mark is the disc's colour, the ring's, or a blend of the two where
        // they meet.
        const QImage window = bubble.grab().toImage();
        const QColor teal = Color::teal(view->palette());
        // With no ring the target equals teal, so every blend collapses to teal and only the
        // disc's colour is accepted.
        const QColor ring = c.ring.value_or(teal);
        // Walks t in steps of 0.05 from the disc's colour towards the ring's; with `near`'s
        // tolerance of 40 per channel this covers any anti-aliased mix where they meet.
        const auto ours = [&](QRgb pixel) {
            for (double t = 0; t <= 1.0; t += 0.05) {
                const QColor blend = QColor::fromRgbF(teal.redF() + t * (ring.redF() - teal.redF()),
                                                      teal.greenF() + t * (ring.greenF() - teal.greenF()),
                                                      teal.blueF() + t * (ring.blueF() - teal.blueF()));
                if (near(pixel, blend)) return true;
            }
            return false;
        };
        // Visits every pixel the mask keeps, rectangle by rectangle; QRect's right() and bottom()
        // are inclusive, hence the <= bounds.
        for (const QRect& rect : cut) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    // Skips pixels whose centre is within 19 of (26, 26), where the mark is drawn;
                    // e.g. (26, 10) is 15.5 away and skipped, (26, 5) is 20.5 away and checked.
                    if (std::hypot(x + 0.5 - 26, y + 0.5 - 26) < 19) continue;
                    const QRgb pixel = window.pixel(x, y);
                    EXPECT_TRUE(ours(pixel)) << x << "," << y << " " << std::hex << pixel;
                }
            }
        }
    }
}

TEST_F(WindowContent, NoPanelIconifiesAndOnlyTheSessionPanelGoesToTheBubble)
{
    SessionPanel session(nullptr, nullptr, new QWidget);
    DisplayPanel display(nullptr, nullptr, new QWidget);
    int bubbles = 0;
    // Only the session panel gets the hook, so the display panel's case must leave the count at 0.
    session.onMinimize = [&] { ++bubbles; };
    const struct {
        FloatingPanel* panel;
        int bubbles;
    } cases[] = {{&session, 1}, {&display, 0}};
    for (const auto& c : cases) {
        bubbles = 0;
        c.panel->show();
        c.panel->setWindowState(Qt::WindowMinimized);
        // The request must be refused: after it the window state still carries no minimized flag.
        EXPECT_FALSE(c.panel->windowState() & Qt::WindowMinimized) << c.panel->metaObject()->className();
        EXPECT_EQ(bubbles, c.bubbles);
    }
}

TEST_F(WindowContent, OnlyARecordingRingBreathesAndOnlyWhileShown)
{
    MiniView view(store, context());
    // Not yet shown, so the ring does not breathe.
    EXPECT_FALSE(view.breathing());
    view.show();
    EXPECT_TRUE(view.breathing());
    // Full to dim in 0.9 s, eased in and out, and back.
    struct Step {
        int atMs;
        double opacity;
    };
    // Holds the time already advanced so each step moves the clock by the difference; e.g. from
    // 160 to 480 it advances 320 ms.
    int now = 0;
    // Opacity falls from near 1 to about 0.35 around 880–960 ms and climbs back to about 1 by 1760
    // ms.
    for (const Step step : {Step{160, 0.9583}, Step{480, 0.6377}, Step{880, 0.3506}, Step{960, 0.3556},
                            Step{1360, 0.6874}, Step{1760, 0.9975}, Step{1840, 0.9975}}) {
        time->advance(Millis(step.atMs - now));
        now = step.atMs;
        EXPECT_NEAR(view.ringOpacity(), step.opacity, 0.003) << step.atMs;
        // The view's opacity must equal the pure function of elapsed time, so its breath is
        // counted from the moment it was shown.
        EXPECT_NEAR(MiniView::breathOpacity(Millis(step.atMs)), step.opacity, 0.003) << step.atMs;
    }
    store->setRecording(Rec::paused);
    EXPECT_FALSE(view.breathing());
    // Paused stops the breath and holds the ring at exactly full opacity.
    EXPECT_EQ(view.ringOpacity(), 1.0);
    store->setRecording(Rec::recording);
    EXPECT_TRUE(view.breathing());
    // Hiding stops the breath even while recording.
    view.hide();
    EXPECT_FALSE(view.breathing());
}

TEST_F(WindowContent, TheBusyDotFollowsTheAgentsAtWork)
{
    store->loadDemo();
    MiniView view(store, context());
    EXPECT_FALSE(view.busyDot()->isVisibleTo(&view));
    // The demo patch marks the named agent busy, which must show the dot without any other call.
    store->take("patch", DemoContent::busyPatch({"Skeptic"}));
    ASSERT_FALSE(store->busy().empty());
    EXPECT_TRUE(view.busyDot()->isVisibleTo(&view));
    EXPECT_EQ(view.busyDot()->geometry(), QRect(33, 33, 7, 7));
    // (36, 36) is the centre of the 7 × 7 dot placed at (33, 33).
    EXPECT_TRUE(near(paint(&view).pixel(36, 36), Color::onTeal(view.palette())));
}

TEST_F(WindowContent, RootPageByModeSettingsAndSession)
{
    struct Case {
        Mode mode;
        bool showSettings;
        bool session;
        RootPage page;
    };
    // Agent setup wins in every case; in normal mode the main column shows only for a session with
    // settings off, and the idle store falls back to the settings page.
    const Case cases[] = {
        {Mode::agentSetup, true, true, RootPage::agentSetup},  {Mode::agentSetup, false, true, RootPage::agentSetup},
        {Mode::agentSetup, true, false, RootPage::agentSetup}, {Mode::agentSetup, false, false, RootPage::agentSetup},
        {Mode::normal, true, true, RootPage::settings},        {Mode::normal, false, true, RootPage::mainColumn},
        {Mode::normal, true, false, RootPage::settings},       {Mode::normal, false, false, RootPage::settings},
    };
    // Each maker returns a label with its own text so the test can tell which page the root chose.
    RootPageMakers makers{[](const std::shared_ptr<SessionStore>&, const ViewContext&) {
                              return static_cast<QWidget*>(new QLabel("settings page"));
                          },
                          [](const std::shared_ptr<SessionStore>&, const ViewContext&) {
                              return static_cast<QWidget*>(new QLabel("agent page"));
                          }};
    // Both roots are built once and must follow later changes to their stores' mode and settings
    // flag.
    SessionRootView sessionRoot(store, context(), makers);
    SessionRootView idleRoot(idle, context(), makers);
    for (const Case& c : cases) {
        const auto shown = c.session ? store : idle;
        SessionRootView& root = c.session ? sessionRoot : idleRoot;
        shown->setMode(c.mode);
        shown->setShowSettings(c.showSettings);
        // The free function and the root's own choice must agree for every case.
        EXPECT_EQ(rootPage(c.mode, c.showSettings, c.session), c.page);
        EXPECT_EQ(root.page(), c.page) << int(c.mode) << c.showSettings << c.session;
        QWidget* page = root.pageWidget();
        switch (c.page) {
            case RootPage::mainColumn:
                EXPECT_NE(dynamic_cast<MainColumn*>(page), nullptr);
                break;
            case RootPage::settings:
            case RootPage::agentSetup:
                ASSERT_NE(dynamic_cast<QLabel*>(page), nullptr);
                EXPECT_EQ(static_cast<QLabel*>(page)->text(),
                          c.page == RootPage::settings ? "settings page" : "agent page");
                break;
        }
    }
}

// The session window holds its column whole: asked for its least size while the microphone's
// banner, the notes' title, the meeting and the assistant's rows need more, it is as tall as the
// column at that width, and its settings page, which needs less, lets it be as short as ever.
TEST_F(WindowContent, TheSessionWindowIsAsTallAsItsColumnNeeds)
{
    Prefs prefs = store->prefs();
    // Six application names make the microphone banner as long as the test can make it.
    prefs.mic =
        MicState::silent({"Zoom", "Microsoft Teams", "Google Chrome", "Firefox", "Discord", "OBS Studio"}, false);
    store->setPrefs(prefs);
    store->take("tavik", R"({"working":true,"mode":"voice","call":true})");
    snapshot(R"({"report":{"title":"Harbour planning"}})");
    http->replyFromNow(
        "GET", runs("/meeting"),
        HttpResponse{200, R"({"meeting":{"title":"Ferry timetable for the summer season","attendees":)"
                          R"([{"name":"Ana","organizer":true},{"name":"Mirek"},{"name":"Speaker C"}]}})"});
    store->start();
    // Three seconds on the test clock let the meeting request, answered from now on, reach the
    // store.
    time->advance(Millis(3000));
    ASSERT_TRUE(store->meeting());
    auto* root = new SessionRootView(store, context(), RootPageMakers::placeholders());
    SessionPanel panel(nullptr, nullptr, root);
    // The least frame the session window allows, from the panel size constants.
    const QSize least{int(PanelSizes::kSessionMinWidth), int(PanelSizes::kSessionMinHeight)};
    panel.setFrame(QRect(QPoint(0, 0), least));
    panel.show();
    auto* column = dynamic_cast<MainColumn*>(root->pageWidget());
    ASSERT_NE(column, nullptr);
    // The column's height at the least width; it must exceed the least height for the test to mean
    // anything.
    const int needed = column->heightForWidth(least.width());
    ASSERT_GT(needed, least.height()) << "the column needs more than the least window";
    // The panel grows through events, so the test waits for it rather than checking at once.
    ASSERT_TRUE(test::runEventsUntil([&] { return panel.height() == needed; })) << panel.height() << " " << needed;
    const QWidget* footer = column->footer();
    // The footer's bottom edge, mapped into the panel, must not fall below the panel's bottom.
    EXPECT_LE(footer->mapTo(&panel, QPoint(0, footer->height())).y(), panel.height()) << "the footer whole";
    EXPECT_EQ(panel.minimumHeight(), needed);

    store->setShowSettings(true);
    // On the settings page the least height returns, and a frame of the least size is then taken
    // as given.
    ASSERT_TRUE(test::runEventsUntil([&] { return panel.minimumHeight() == least.height(); }));
    panel.setFrame(QRect(QPoint(0, 0), least));
    EXPECT_EQ(panel.size(), least);
}

TEST_F(WindowContent, ThePanelTakesCtrlMAlone)
{
    // Bit 1 of the native modifier state, X's lock bit, which the cases use to stand for Caps Lock
    // on.
    constexpr quint32 kCapsLock = 1u << 1;
    struct Case {
        Qt::KeyboardModifiers modifiers;
        quint32 native;
        int key;
        bool taken;
    };
    // Only Ctrl+M is taken, with the keypad flag allowed; any other modifier, Caps Lock, no Ctrl
    // or another key is left alone.
    const Case cases[] = {
        {Qt::ControlModifier, 0, Qt::Key_M, true},
        {Qt::ControlModifier | Qt::KeypadModifier, 0, Qt::Key_M, true},
        {Qt::ControlModifier | Qt::ShiftModifier, 0, Qt::Key_M, false},
        {Qt::ControlModifier | Qt::AltModifier, 0, Qt::Key_M, false},
        {Qt::ControlModifier | Qt::MetaModifier, 0, Qt::Key_M, false},
        {Qt::ControlModifier, kCapsLock, Qt::Key_M, false},
        {Qt::NoModifier, 0, Qt::Key_M, false},
        {Qt::ControlModifier, 0, Qt::Key_N, false},
    };
    SessionPanel panel(nullptr, nullptr, new QWidget);
    int minimized = 0;
    panel.onMinimize = [&] { ++minimized; };
    for (const Case& c : cases) {
        minimized = 0;
        // The native modifier state goes in the event's nativeModifiers argument, where Caps Lock
        // shows.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, 0, 0, c.native, QString());
        QCoreApplication::sendEvent(&panel, &press);
        EXPECT_EQ(minimized, c.taken ? 1 : 0) << int(c.modifiers) << " native " << c.native;
        // The static test must agree with what the event path did.
        EXPECT_EQ(SessionPanel::isMinimizeKey(c.key, c.modifiers, c.native), c.taken);
    }
}

TEST_F(WindowContent, CtrlQQuitsFromAnyWindowOnceWhileOtherChordsStayWithTheWindows)
{
    constexpr quint32 kCapsLock = 1u << 1;
    int quits = 0;
    // Built in place inside an optional so the test can destroy it later with reset().
    std::optional<QuitKey> quitKey(std::in_place, [&] { ++quits; });
    auto* field = new QLineEdit;
    SessionPanel session(nullptr, nullptr, field);
    DisplayPanel display(nullptr, nullptr, new QWidget);
    // The line edit sits inside the session panel; sending to it checks that a focused child still
    // lets Ctrl+Q quit.
    QWidget* const windows[] = {&session, field, &display};
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        quint32 native;
        bool repeat;
        int quits;
    } chords[] = {
        {"Ctrl+Q", Qt::ControlModifier, 0, false, 1},
        {"a held key's repeat", Qt::ControlModifier, 0, true, 0},
        {"Ctrl+Shift+Q", Qt::ControlModifier | Qt::ShiftModifier, 0, false, 0},
        {"Ctrl+Q with Caps Lock", Qt::ControlModifier, kCapsLock, false, 0},
        {"Q", Qt::NoModifier, 0, false, 0},
    };
    for (QWidget* window : windows) {
        for (const auto& chord : chords) {
            SCOPED_TRACE(std::string(chord.name) + " in " + window->metaObject()->className());
            quits = 0;
            // The last argument marks auto-repeat, which must not quit a second time.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, chord.modifiers, 0, 0, chord.native, QString(), chord.repeat);
            QCoreApplication::sendEvent(window, &press);
            EXPECT_EQ(quits, chord.quits);
        }
    }
    // Destroying the QuitKey must stop Ctrl+Q from calling its callback.
    quitKey.reset();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::sendEvent(&session, &press);
    EXPECT_EQ(quits, 0) << "gone with its owner";
}

// A panel that counts the moves it hands to the window manager.
class MoveCountingPanel : public SessionPanel {
public:
    // An empty content widget is enough; only the mouse handling of the panel is under test.
    MoveCountingPanel() : SessionPanel(nullptr, nullptr, new QWidget) {}
    int moves = 0;

protected:
    // Counts each move the panel asks for and reports it taken, so no window actually moves.
    bool startWindowMove() override
    {
        ++moves;
        return true;
    }
};

TEST_F(WindowContent, TheBackgroundMovesThePanelOnlyOnceDraggedPastTheDragDistance)
{
    // The platform's drag threshold; a move of exactly this far is a drag, one pixel less is not.
    const int far = QApplication::startDragDistance();
    struct Step {
        QEvent::Type type;
        Qt::MouseButton button;
        int dx;
    };
    using T = QEvent;
    const struct {
        const char* gesture;
        std::vector<Step> steps;
        int moves;
    } cases[] = {
        {"a quick click", {{T::MouseButtonPress, Qt::LeftButton, 0}, {T::MouseButtonRelease, Qt::LeftButton, 0}}, 0},
        {"a click that shakes",
         {{T::MouseButtonPress, Qt::LeftButton, 0},
          {T::MouseMove, Qt::LeftButton, far - 1},
          {T::MouseButtonRelease, Qt::LeftButton, far - 1}},
         0},
        {"a drag",
         {{T::MouseButtonPress, Qt::LeftButton, 0},
          {T::MouseMove, Qt::LeftButton, far},
          {T::MouseMove, Qt::LeftButton, 3 * far},
          {T::MouseButtonRelease, Qt::LeftButton, 3 * far}},
         1},
        {"a move after a click",
         {{T::MouseButtonPress, Qt::LeftButton, 0},
          {T::MouseButtonRelease, Qt::LeftButton, 0},
          {T::MouseMove, Qt::NoButton, 3 * far}},
         0},
        {"a right-button drag",
         {{T::MouseButtonPress, Qt::RightButton, 0},
          {T::MouseMove, Qt::RightButton, 3 * far},
          {T::MouseButtonRelease, Qt::RightButton, 3 * far}},
         0},
    };
    for (const auto& c : cases) {
        // A new panel for each gesture so no press or count carries over between cases.
        MoveCountingPanel panel;
        panel.resize(300, 300);
        for (const Step& step : c.steps) {
            // Every step stays on row 100 and moves only along x by the step's offset.
            const QPointF local(100 + step.dx, 100);
            // Buttons held after the event: none on release, otherwise the step's button.
            const Qt::MouseButtons held =
                step.type == T::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(step.button);
            // The screen position is offset by (500, 500) so local and global coordinates differ.
            QMouseEvent event(step.type, local, local, local + QPointF(500, 500),
                              step.type == T::MouseMove ? Qt::NoButton : step.button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&panel, &event);
        }
        EXPECT_EQ(panel.moves, c.moves) << c.gesture;
    }
}

}  // namespace
}  // namespace norvex
