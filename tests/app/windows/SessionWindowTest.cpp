// The session panel and its bubble as real windows on the X server, with the fades in virtual time.
#include "RealWindowsFixture.h"

#include "app/windows/content/MiniView.h"
#include "app/windows/geometry/FrameText.h"
#include "platform/desktop/linux/QtAlerts.h"

#include <QMessageBox>
#include <QMouseEvent>

namespace norvex::test {
namespace {

// Where the panel starts on a 1280 × 800 screen: 16 from the right, 12 from the top.
const QRect kDefaultPanelOnScreen(884, 12, 380, 560);

TEST_F(RealWindows, ThePanelOpensAtItsDefaultPlaceAboveOthersOnEveryDesktop)
{
    auto& windows = open(store);
    windows.show(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.panel()));
    // 884 + 380 = 1264 = 1280 − 16, and the panel's top is 12 down.
    EXPECT_TRUE(frameBecomes(windows.panel(), kDefaultPanelOnScreen)) << windows.panel()->frameGeometry().x();
    EXPECT_EQ(windows.panel()->windowTitle(), "norvex");

    windows.setMinimized(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.mini()));
    store->loadDemo();
    store->onOpenDisplay("L1");
    ASSERT_NE(windows.displayPanel("L1"), nullptr);
    X11Probe x11;
    // The panel, the bubble and a display panel are each checked for the same window-manager
    // hints.
    for (QWidget* window : std::vector<QWidget*>{windows.panel(), windows.mini(), windows.displayPanel("L1")}) {
        const WindowHints hints = x11.hints(std::uint32_t(window->winId()));
        EXPECT_TRUE(hints.hasState("_NET_WM_STATE_ABOVE")) << window->metaObject()->className();
        EXPECT_TRUE(hints.hasState("_NET_WM_STATE_STICKY")) << window->metaObject()->className();
        // 0xFFFFFFFF as _NET_WM_DESKTOP puts a window on every desktop, as EWMH defines it.
        EXPECT_EQ(hints.desktop, 0xFFFFFFFFu) << window->metaObject()->className();
    }
}

TEST_F(RealWindows, MinimizingFadesToTheBubbleAndHidesThePanelAfterTheFade)
{
    auto& windows = open(store);
    windows.show(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.panel()));
    store->onMinimize();
    EXPECT_TRUE(windows.isMini());
    EXPECT_TRUE(windows.mini()->isVisible());
    EXPECT_TRUE(windows.panel()->isVisible());
    // The fade lasts 200 ms: at 199 the panel is still shown, and at 200 it is hidden.
    advance(199);
    EXPECT_TRUE(windows.panel()->isVisible());
    advance(1);
    EXPECT_FALSE(windows.panel()->isVisible());
    // Once the fade ends, both windows are back at full opacity.
    EXPECT_EQ(windows.panel()->windowOpacity(), 1.0);
    EXPECT_EQ(windows.mini()->windowOpacity(), 1.0);
    EXPECT_EQ(windowDefaults->value(SessionWindowController::kMiniKey), nlohmann::json(true));

    // The bubble sits in the panel's top-right corner.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.mini()));
    // The bubble's right edge meets the panel's right edge: 1264 − 52 = 1212.
    EXPECT_TRUE(frameBecomes(windows.mini(), QRect(kDefaultPanelOnScreen.right() + 1 - 52, 12, 52, 52)));
}

TEST_F(RealWindows, SwitchingBackWithinTheFadeLeavesExactlyOneWindow)
{
    struct Case {
        bool startMini;
        bool endMini;
    };
    // Each case switches away and back 100 ms later, before the 200 ms fade ends, and must end
    // with only the window it started with.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        auto& windows = open(store);
        if (c.startMini) windows.setMinimized(true);
        windows.show(false);
        advance(300);
        windows.setMinimized(!c.startMini);
        advance(100);
        windows.setMinimized(c.startMini);
        advance(500);
        EXPECT_EQ(windows.panel()->isVisible(), !c.endMini) << c.startMini;
        EXPECT_EQ(windows.mini()->isVisible(), c.endMini) << c.startMini;
        EXPECT_EQ(windows.isMini(), c.endMini);
    }
}

TEST_F(RealWindows, TheIdleBubbleSaysNorvexAndIsNotRemembered)
{
    const auto idle = idleStore();
    auto& windows = open(idle);
    windows.show(false);
    windows.minimize();
    EXPECT_EQ(windows.mini()->toolTip(), "norvex");
    // The idle store's minimized state is never written to the defaults.
    EXPECT_EQ(windowDefaults->writesOf(SessionWindowController::kMiniKey), 0);
    // The idle window keeps its settings page.
    EXPECT_TRUE(idle->showSettings());
}

TEST_F(RealWindows, TheBubblesTooltipFollowsTheRecording)
{
    auto& windows = open(store);
    store->setShowSettings(true);
    windows.minimize();
    EXPECT_FALSE(store->showSettings());
    // 61 000 ms of recording shows as 1:01; each later 1000 ms adds a second, so the paused time
    // reads 1:02.
    advance(61000);
    EXPECT_EQ(windows.mini()->toolTip().toStdString(), "norvex \u2014 Recording 1:01");
    store->setRecording(SessionStore::Rec::paused);
    advance(1000);
    EXPECT_EQ(windows.mini()->toolTip().toStdString(), "norvex \u2014 Paused 1:02");
    store->setRecording(SessionStore::Rec::ended);
    advance(1000);
    EXPECT_EQ(windows.mini()->toolTip().toStdString(), "norvex \u2014 Ended");
    store->setDeletion(SessionStore::Deletion::deleted);
    advance(1000);
    EXPECT_EQ(windows.mini()->toolTip().toStdString(), "norvex \u2014 Deleted");
    store->setDeletion(SessionStore::Deletion::none);
    advance(1000);
    EXPECT_EQ(windows.mini()->toolTip().toStdString(), "norvex \u2014 Ended");
    // Restored, the tooltip stops being refreshed.
    windows.setMinimized(false);
    store->setRecording(SessionStore::Rec::recording);
    advance(5000);
    // Recording again while restored does not reach the tooltip, which still reads Ended.
    EXPECT_EQ(windows.mini()->toolTip().toStdString(), "norvex \u2014 Ended");
}

TEST_F(RealWindows, ASessionLeftAsABubbleComesBackAsOne)
{
    // A bubble remembered from before, so the controller starts minimized.
    windowDefaults->set(SessionWindowController::kMiniKey, true);
    auto& windows = open(store);
    EXPECT_TRUE(windows.isMini());
    windows.show(false);
    EXPECT_TRUE(windows.mini()->isVisible());
    EXPECT_FALSE(windows.panel()->isVisible());
    // 200 ms after show(true), the panel is shown and the bubble is hidden.
    windows.show(true);
    advance(200);
    EXPECT_TRUE(windows.panel()->isVisible());
    EXPECT_FALSE(windows.mini()->isVisible());
    // The idle window never starts minimized.
    EXPECT_FALSE(open(idleStore()).isMini());
}

TEST_F(RealWindows, ADragIsRememberedOnceWideningAndRestoringNever)
{
    auto& windows = open(store);
    windows.show(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.panel()));
    ASSERT_TRUE(frameBecomes(windows.panel(), kDefaultPanelOnScreen));
    settle();
    advance(1000);
    // Writes from opening and placing the panel are cleared, so only the drag's writes are
    // counted.
    windowDefaults->writes.clear();

    // 120 small moves, 3 left and 1 down each, ending at (884 − 360, 12 + 120) = (524, 132); the
    // frame must be written once, 500 ms after the last move.
    for (int step = 1; step <= 120; ++step) {
        windows.panel()->move(kDefaultPanelOnScreen.x() - step * 3, kDefaultPanelOnScreen.y() + step);
        QCoreApplication::processEvents();
    }
    settle();
    advance(499);
    EXPECT_EQ(windowDefaults->writesOf(SessionWindowController::kFrameKey), 0);
    advance(1);
    EXPECT_EQ(windowDefaults->writesOf(SessionWindowController::kFrameKey), 1);
    // (524, 132) in Qt is 800 − 132 − 560 = 108 up from the bottom.
    EXPECT_EQ(windowDefaults->text(SessionWindowController::kFrameKey), "{{524, 108}, {380, 560}}");

    windowDefaults->writes.clear();
    const QRect dragged = windows.panel()->frameGeometry();
    store->setMode(SessionStore::Mode::agentSetup);
    EXPECT_TRUE(windows.expanded());
    // 720 × 720 with its right edge kept; too low for its top to stay, it keeps 12 from the bottom.
    EXPECT_TRUE(frameBecomes(windows.panel(), QRect(dragged.right() + 1 - 720, 800 - 12 - 720, 720, 720)));
    settle();
    advance(600);
    settle();
    store->setMode(SessionStore::Mode::normal);
    EXPECT_TRUE(frameBecomes(windows.panel(), dragged));
    settle();
    advance(2000);
    // Neither widening nor narrowing back writes the frame, even after 2 s.
    EXPECT_EQ(windowDefaults->writesOf(SessionWindowController::kFrameKey), 0);
}

TEST_F(RealWindows, MinimizingDuringAgentSetupLeavesIt)
{
    auto& windows = open(store);
    windows.show(false);
    store->setMode(SessionStore::Mode::agentSetup);
    store->setSetupError("Give it a name.");
    ASSERT_TRUE(windows.expanded());
    store->onMinimize();
    EXPECT_EQ(store->mode(), SessionStore::Mode::normal);
    EXPECT_EQ(store->setupError(), "");
    EXPECT_FALSE(windows.expanded());
    EXPECT_TRUE(windows.isMini());
    // Leaving agent setup by minimizing puts the panel back at its unwidened default frame.
    EXPECT_EQ(windows.panel()->frame(), kDefaultPanelOnScreen);
}

TEST_F(RealWindows, AScreenThatShrinksClampsThePanel)
{
    auto& windows = open(store);
    windows.show(false);
    ASSERT_TRUE(frameBecomes(windows.panel(), kDefaultPanelOnScreen));
    // The layout function is swapped and screensChanged is called so that the controller reads the
    // new layout.
    screens = [] { return ScreenLayout{{{0, 0, 800, 600}}, 0}; };
    windows.screensChanged();
    // Into 800 × 600 at the bottom left: x 420, y 40 up, which is 200 down in Qt on this screen.
    EXPECT_TRUE(frameBecomes(windows.panel(), QRect(420, 200, 380, 560)));
    // With no screens left the panel's frame is kept, as clamped does with no screen.
    screens = [] { return ScreenLayout{}; };
    windows.screensChanged();
    EXPECT_EQ(windows.panel()->frame(), QRect(420, 200, 380, 560));
}

// Hints that say whether a compositor runs, as the test sets it.
class CompositorSwitch : public FloatingWindowHints {
public:
    // Set by the test before each minimize; opacityShows reports it to the controller.
    bool composited = false;
    void apply(WindowId) override {}
    bool opacityShows() override { return composited; }
    bool mapAgainIfDropped(WindowId) override { return false; }
};

TEST_F(RealWindows, TheBubbleIsTranslucentUnderACompositorAndCutToItsDiscWithout)
{
    const auto compositor = std::make_shared<CompositorSwitch>();
    WindowServices services = windowServices();
    services.hints = compositor;
    controller = std::make_unique<SessionWindowController>(store, services);
    const struct {
        bool composited;
        int depth;
    } cases[] = {{false, 24}, {true, 32}, {false, 24}};
    X11Probe x11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.composited);
        compositor->composited = c.composited;
        controller->setMinimized(true);
        advance(200);
        MiniPanel* bubble = controller->mini();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bubble));
        EXPECT_EQ(x11.depth(std::uint32_t(bubble->winId())), c.depth);
        // Under a compositor the bubble has no mask and relies on translucency; without one it is
        // masked to the view's shape and draws opaque.
        EXPECT_EQ(bubble->mask(), c.composited ? QRegion() : controller->miniView()->shape());
        EXPECT_EQ(controller->miniView()->opaque(), !c.composited);
        controller->setMinimized(false);
        advance(200);
    }
}

// The tray's menu follows the window through these reports, also where the person changed it.
TEST_F(RealWindows, TheWindowReportsWhatThePersonDidToIt)
{
    const struct {
        const char* act;
        bool startMini;
        // What the person does to the window, run after the report listener is connected.
        void (*byThePerson)(SessionWindowController&);
        bool shown;
        bool mini;
    } cases[] = {
        {"a tap on the bubble", true, [](SessionWindowController& w) { w.mini()->onTap(); }, true, false},
        {"the panel's close button", false, [](SessionWindowController& w) { w.panel()->close(); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        auto& windows = open(store);
        windows.setMinimized(c.startMini);
        windows.show(false);
        advance(300);
        std::vector<std::pair<bool, bool>> reports;
        QObject::connect(&windows, &SessionWindowController::shownChanged, &windows,
                         [&] { reports.emplace_back(windows.isShown(), windows.isMini()); });
        c.byThePerson(windows);
        advance(300);
        ASSERT_FALSE(reports.empty());
        // Several reports may arrive; only the last one must match how the window ended.
        EXPECT_EQ(reports.back(), std::pair(c.shown, c.mini)) << "the last report tells how the window ended";
        EXPECT_EQ(windows.isShown(), c.shown);
    }
}

TEST_F(RealWindows, AlertsAndTheAboutBoxAskToStayAboveThePanels)
{
    open(store).show(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->panel()));
    QtAlerts alerts;
    Alert question;
    question.message = "Switch on the desktop's accessibility interface?";
    question.buttons = {"Switch On", "Cancel"};
    alerts.ask(question, nullptr);
    QWidget* questionBox = alerts.lastBox();
    // Each box is taken right after it is shown, since lastBox only returns the most recent one.
    alerts.showAbout({"norvex", "0.1.0", "Site: app.norvex.example"});
    QWidget* aboutBox = alerts.lastBox();
    X11Probe x11;
    for (QWidget* box : {questionBox, aboutBox}) {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_TRUE(x11.hints(std::uint32_t(box->winId())).hasState("_NET_WM_STATE_ABOVE"));
        box->close();
    }
}

// The bubble is pressed, moved along x by `distancePt` (and back, with `comeBack`) and released.
struct Press {
    // How far the pointer moves along x after the press, in points.
    double distancePt;
    // Whether the pointer comes back to the press point before the release.
    bool comeBack;
    // Whether the row expects a tap, which restores the panel, rather than a drag.
    bool tap;
    const char* name;
};
// Test output names a row instead of printing its bytes.
void PrintTo(const Press& row, std::ostream* out)
{
    *out << row.name;
}

// Runs the fixture once for each Press row.
class BubblePresses : public RealWindows, public ::testing::WithParamInterface<Press> {};

TEST_P(BubblePresses, AreTapsWithinThreePointsAndDragsBeyond)
{
    const Press press = GetParam();
    auto& windows = open(store);
    windows.setMinimized(true);
    advance(200);
    MiniPanel* bubble = windows.mini();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bubble));
    const QPoint origin = bubble->pos();
    // The fractional press point keeps the 3.0 and 3.1 distances exact instead of whole pixels.
    const QPointF down(origin.x() + 20.25, origin.y() + 20.5);
    // Straight to the bubble: the application's delivery would map the screen position through the
    // native window at whole pixels.
    auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        // The local position is the global one minus the bubble's position, as Qt would compute
        // it.
        QMouseEvent event(type, global - QPointF(bubble->pos()), global, Qt::LeftButton, buttons, Qt::NoModifier);
        static_cast<QObject*>(bubble)->event(&event);
    };
    send(QEvent::MouseButtonPress, down, Qt::LeftButton);
    send(QEvent::MouseMove, down + QPointF(press.distancePt, 0), Qt::LeftButton);
    if (press.comeBack) send(QEvent::MouseMove, down, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, press.comeBack ? down : down + QPointF(press.distancePt, 0), Qt::NoButton);

    // A tap restores the panel and stores nothing; a drag keeps the bubble and stores its new
    // origin.
    EXPECT_EQ(windows.isMini(), !press.tap);
    const auto stored = windowDefaults->text(SessionWindowController::kMiniOriginKey);
    EXPECT_EQ(stored.has_value(), !press.tap);
    if (stored) {
        const auto point = parsePoint(*stored);
        ASSERT_TRUE(point);
        // The origin is the bubble's bottom left, counted up from the screen's bottom.
        EXPECT_EQ(point->x, bubble->pos().x());
        // 800 is the screen's height and 52 the bubble's, so the stored y is the bubble's bottom
        // counted up from the screen's bottom.
        EXPECT_EQ(point->y, 800 - bubble->pos().y() - 52);
    }
    // After the release no press is kept, so a stray release has nothing to end.
    EXPECT_FALSE(bubble->downAt());

    // A release without its press does nothing.
    const bool before = windows.isMini();
    send(QEvent::MouseButtonRelease, down, Qt::NoButton);
    EXPECT_EQ(windows.isMini(), before);
}

// 3.0 is still a tap, so the limit is inclusive; 3.1 is a drag even when the pointer comes back to
// where it was pressed.
INSTANTIATE_TEST_SUITE_P(Distances, BubblePresses,
                         ::testing::Values(Press{3.0, false, true, "ThreePoints"},
                                           Press{3.1, false, false, "PastThreePoints"},
                                           Press{3.1, true, false, "PastThreePointsAndBack"},
                                           Press{0, false, true, "Still"}),
                         [](const ::testing::TestParamInfo<Press>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvex::test
