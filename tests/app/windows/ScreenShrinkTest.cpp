// The session's windows near the far corner of a large screen that shrinks to 1024 × 600, as when a
// laptop leaves its monitor, and grows back.
#include "LargeScreenFixture.h"

#include "assistant/VoiceAgentModel.h"
#include "support/Screenshots.h"
#include "views/assistant/TileForms.h"
#include "views/assistant/TileRow.h"
#include "views/assistant/VoiceAgentWindow.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace norvex::test {
namespace {

const QSize kSmall(1024, 600);

struct ScreenShrink : LargeScreen {
    // Whether the X server shows all of `window` within the screen of `size`.
    bool wholeOnScreen(const QWidget* window, QSize size)
    {
        const std::optional<QRect> frame = x11.frame(std::uint32_t(window->winId()));
        if (!frame || !QRect(QPoint(0, 0), size).contains(*frame)) {
            ADD_FAILURE() << "at " << ::testing::PrintToString(frame.value_or(QRect()));
            return false;
        }
        return true;
    }
    // Lets the window manager and the windows finish what the change started, then the quiet time
    // after which frames are remembered.
    void settleAndRemember()
    {
        ASSERT_TRUE(x11.settle());
        settle();
        advance(int(SessionWindowController::kQuietMoves.count()));
    }
    std::string remembered(const std::string& key) const { return windowDefaults->text(key).value_or("none"); }
    static void saveScreen(const std::string& name)
    {
        const QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_TRUE(picture.save(QString::fromStdString(screenshotFolder() + "/" + name + ".png")));
    }
};

TEST_F(ScreenShrink, ThePanelADisplayWindowAndAnOpenFormComeBackWholeAndAreRememberedWhereTheyAre)
{
    http->replyFromNow("GET", live("/show"), HttpResponse{200, R"({"can":true,"showing":{}})"});
    http->replyFromNow("GET", site("/api/me/stills"), HttpResponse{200, "[]"});
    store->start();
    time->runUntilIdle();
    snapshot(R"({"version":1,"displays":{"L1":{"agent":"Skeptic","title":"Claims","rev":1}}})");
    auto& windows = open(store);
    windows.show(false);
    ASSERT_TRUE(seenAt(windows.panel(), kPanelAtStart));
    // In the bottom-right corner, the display window left of it.
    const QRect panelInCorner(kSize.width() - 380, kSize.height() - 560, 380, 560);
    windows.panel()->setFrame(panelInCorner);
    ASSERT_TRUE(seenAt(windows.panel(), panelInCorner));
    store->onOpenDisplay("L1");
    DisplayPanel* display = windows.displayPanel("L1");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
    const QRect displayInCorner(panelInCorner.left() - 12 - 420, kSize.height() - 480, 420, 480);
    display->setFrame(displayInCorner);
    ASSERT_TRUE(seenAt(display, displayInCorner));
    auto* row = windows.panel()->findChild<TileRow*>();
    ASSERT_NE(row, nullptr);
    click(row->cardButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row->cardForm));

    ASSERT_TRUE(resizeScreen(kSmall));
    // Into the bottom-right corner of the small screen.
    EXPECT_TRUE(seenAt(windows.panel(), QRect(1024 - 380, 600 - 560, 380, 560)));
    EXPECT_TRUE(seenAt(display, QRect(1024 - 420, 600 - 480, 420, 480)));
    settleAndRemember();
    EXPECT_TRUE(row->cardForm->isVisible());
    EXPECT_TRUE(wholeOnScreen(row->cardForm, kSmall));
    saveScreen("screen-shrunk-panel-display-form");
    // Both on the small screen's bottom edge.
    EXPECT_EQ(remembered(SessionWindowController::kFrameKey), "{{644, 0}, {380, 560}}");
    EXPECT_EQ(remembered("displayFrame.L1"), "{{604, 0}, {420, 480}}");

    // Grown back, the windows stay where they are seen, and so does what is remembered of them: 480
    // further up from the large screen's bottom.
    ASSERT_TRUE(resizeScreen(kSize));
    settleAndRemember();
    EXPECT_EQ(windows.panel()->frameGeometry(), QRect(1024 - 380, 600 - 560, 380, 560));
    EXPECT_EQ(remembered(SessionWindowController::kFrameKey), "{{644, 480}, {380, 560}}");
    EXPECT_EQ(remembered("displayFrame.L1"), "{{604, 480}, {420, 480}}");
}

TEST_F(ScreenShrink, TheBubbleComesBackWholeAndIsRememberedWhereItIs)
{
    // The bubble's bottom-left corner 8 from the screen's bottom, 60 from its right.
    windowDefaults->set(SessionWindowController::kMiniOriginKey, std::string("{1860, 8}"));
    auto& windows = open(store);
    windows.setMinimized(true);
    advance(int(SessionWindowController::kFade.count()));
    MiniPanel* bubble = windows.mini();
    ASSERT_TRUE(seenAt(bubble, QRect(1860, kSize.height() - 8 - 52, 52, 52)));

    ASSERT_TRUE(resizeScreen(kSmall));
    EXPECT_TRUE(seenAt(bubble, QRect(1024 - 52, 600 - 52, 52, 52)));
    settleAndRemember();
    saveScreen("screen-shrunk-bubble");
    EXPECT_EQ(remembered(SessionWindowController::kMiniOriginKey), "{972, 0}");
    // The panel it stands for comes onto the small screen too, and is remembered there.
    EXPECT_EQ(windows.panel()->frame(), QRect(1024 - 380, 12, 380, 560));
    EXPECT_EQ(remembered(SessionWindowController::kFrameKey), "{{644, 28}, {380, 560}}");

    ASSERT_TRUE(resizeScreen(kSize));
    settleAndRemember();
    EXPECT_EQ(remembered(SessionWindowController::kMiniOriginKey), "{972, 480}");
    EXPECT_EQ(remembered(SessionWindowController::kFrameKey), "{{644, 508}, {380, 560}}");
}

// A panel widened for agent setup, and a bubble that shows only after the change.
TEST_F(ScreenShrink, WindowsWidenedOrHiddenThenComeOntoTheSmallScreenWhole)
{
    // The bubble's square would reach 28 past the small screen's right edge.
    windowDefaults->set(SessionWindowController::kMiniOriginKey, std::string("{1000, 8}"));
    auto& windows = open(store);
    windows.show(false);
    ASSERT_TRUE(seenAt(windows.panel(), kPanelAtStart));
    store->setMode(SessionStore::Mode::agentSetup);
    ASSERT_TRUE(seenAt(windows.panel(), QRect(1184, 12, 720, 720)));
    advance(int(SessionWindowController::kMovingSettle.count()));

    ASSERT_TRUE(resizeScreen(kSmall));
    // As tall as the screen, against its right edge.
    EXPECT_TRUE(seenAt(windows.panel(), QRect(1024 - 720, 0, 720, 600)));
    // Out of agent setup, the panel takes the place it would have been brought to.
    store->setMode(SessionStore::Mode::normal);
    EXPECT_TRUE(seenAt(windows.panel(), QRect(1024 - 380, 12, 380, 560)));
    windows.minimize();
    advance(int(SessionWindowController::kFade.count()));
    EXPECT_TRUE(seenAt(windows.mini(), QRect(1024 - 52, 600 - 8 - 52, 52, 52)));
}

// The window that sends the meeting bot lives beside the session's windows.
TEST_F(ScreenShrink, TheMeetingBotWindowComesBackWhole)
{
    VoiceAgentWindow bot(
        [this] {
            return std::make_unique<VoiceAgentModel>(connection, main, std::make_shared<FakeClipboard>(),
                                                     std::make_shared<FakeDefaults>());
        },
        [](const QUrl&) {});
    bot.show();
    QWidget* window = bot.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(x11.settle());
    settle();
    const QRect inCorner(
        QPoint(kSize.width() - window->frameGeometry().width(), kSize.height() - window->frameGeometry().height()),
        window->frameGeometry().size());
    window->move(inCorner.topLeft());
    ASSERT_TRUE(seenAt(window, inCorner));

    ASSERT_TRUE(resizeScreen(kSmall));
    ASSERT_TRUE(x11.settle());
    settle();
    EXPECT_TRUE(wholeOnScreen(window, kSmall));
}

}  // namespace
}  // namespace norvex::test
