#include "platform/desktop/linux/QtStatusItem.h"
#include "platform/desktop/linux/StatusIconPainter.h"
#include "support/FakeDesktop.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace norvex;
using namespace norvex::test;

namespace {

StatusLook recording(std::string title)
{
    StatusLook look;
    look.symbol = StatusSymbol::recordCircleFill;
    look.tint = StatusTint::red;
    look.title = std::move(title);
    look.tooltip = "Recording the call and your microphone. Click to pause or stop.";
    look.accessibleName = "norvex — recording";
    return look;
}

bool nearOnTray(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// The status item on the X server, shown by the fake desktop's tray host.
class StatusItemOnTray : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = requireFakeDesktop();
        if (!desktop) GTEST_SKIP();
        if (!requireDisplay()) GTEST_SKIP();
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform";
        item = std::make_unique<QtStatusItem>();
        ASSERT_TRUE(item->present()) << "Qt found no tray host on the fake desktop";
        item->onClick = [this](bool menuGesture) { clicks.push_back(menuGesture); };
        tray = desktop->tray();
    }

    FakeDesktop* desktop = nullptr;
    FakeStatusNotifierWatcher* tray = nullptr;
    std::unique_ptr<QtStatusItem> item;
    std::vector<bool> clicks;
};

}  // namespace

TEST(StatusItemTooltip, TheTitleLeadsUnlessTheTooltipOpensWithIt)
{
    const struct {
        std::string title, tooltip, shown;
    } cases[] = {
        {" 1:05", "Recording the call only.", "1:05\nRecording the call only."},
        {" Paused", "Paused — nothing is being recorded.", "Paused — nothing is being recorded."},
        {" 12", "Recording the Zoom call. Click within 12 s.", "12\nRecording the Zoom call. Click within 12 s."},
        {"", "Click to record the meeting.", "Click to record the meeting."},
    };
    for (const auto& c : cases) {
        StatusLook look;
        look.title = c.title;
        look.tooltip = c.tooltip;
        EXPECT_EQ(QtStatusItem::toolTipText(look).toStdString(), c.shown) << c.title;
    }
}

TEST_F(StatusItemOnTray, TheTrayShowsTheTitleAboveTheTooltipAndTheTintedSymbol)
{
    item->show(recording(" 1:05"));
    ASSERT_TRUE(tray->waitForItem());
    EXPECT_EQ(tray->toolTip().value_or("?"), "1:05\nRecording the call and your microphone. Click to pause or stop.");
    const QImage icon = tray->icon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(nearOnTray(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(0xFF, 0x3B, 0x30)));

    StatusLook countdown;
    countdown.symbol = StatusSymbol::timer;
    countdown.title = " 12";
    countdown.tooltip = "Recording the Zoom call. Click within 12 s to cancel and delete it.";
    countdown.badge = 12;
    item->show(countdown);
    EXPECT_EQ(tray->toolTip().value_or("?"), "12\nRecording the Zoom call. Click within 12 s to cancel and delete it.");
    const QImage badged = tray->icon();
    ASSERT_FALSE(badged.isNull());
    EXPECT_TRUE(
        nearOnTray(badged.pixelColor(badged.width() * 69 / 100, badged.height() * 94 / 100), QColor(0xFF, 0x3B, 0x30)))
        << "the seconds sit in a red badge";
}

TEST_F(StatusItemOnTray, OnlyAChangedSymbolSetsANewIcon)
{
    item->show(recording(" 0:01"));
    item->show(recording(" 0:01"));
    EXPECT_EQ(item->iconChanges(), 1);
    item->show(recording(" 0:02"));
    EXPECT_EQ(item->iconChanges(), 1) << "a ticking clock only changes the tooltip";
    ASSERT_TRUE(tray->waitForItem());
    EXPECT_EQ(tray->toolTip().value_or("?").section('\n', 0, 0), "0:02");

    StatusLook paused = recording(" Paused");
    paused.symbol = StatusSymbol::pauseCircleFill;
    paused.tint = StatusTint::gray;
    item->show(paused);
    EXPECT_EQ(item->iconChanges(), 2);
}

TEST_F(StatusItemOnTray, ClicksFromTheTrayReachTheApp)
{
    item->show(recording(" 0:01"));
    ASSERT_TRUE(tray->activate());
    ASSERT_TRUE(tray->contextMenu());
    ASSERT_TRUE(runEventsUntil([this] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks, (std::vector<bool>{false, true})) << "a left click, then the menu gesture";
}

TEST_F(StatusItemOnTray, TheMenuPopsUpAtThePointerAndReportsTheChoice)
{
    item->show(recording(" 0:01"));
    MenuEntry stop;
    stop.title = "Stop and finish";
    stop.command = 7;
    std::vector<MenuEntry> chosen;
    item->popUpMenu({stop}, [&chosen](const MenuEntry& entry) { chosen.push_back(entry); });
    QMenu* menu = item->openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(runEventsUntil([menu] { return menu->isVisible(); }));
    menu->actions().at(0)->trigger();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].command, 7);

    // A second opening replaces the first.
    item->popUpMenu({stop}, nullptr);
    EXPECT_NE(item->openMenu(), nullptr);
    item->openMenu()->close();
}
