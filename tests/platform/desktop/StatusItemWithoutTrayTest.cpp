#include "platform/desktop/linux/QtStatusItem.h"
#include "support/FakeDesktop.h"
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

const std::string kNoTray = "tray: the desktop shows no tray icons yet; the status item appears when a tray starts";

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace

// A desktop bus without a tray host: no status item, said once in the log, and nothing else breaks.
TEST(StatusItemWithoutTray, TheAppRunsWithoutAStatusItem)
{
    if (!requireFakeDesktop() || !requireDisplay()) return;
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform";
    const LogTail log;
    QtStatusItem item;
    EXPECT_FALSE(item.present());
    item.show(StatusLook{});
    item.popUpMenu({MenuEntry{}}, nullptr);
    EXPECT_EQ(item.openMenu(), nullptr);
    const std::string added = log.added();
    EXPECT_EQ(countOf(added, kNoTray), 1u) << added;
}

// At log-in the app may start before the panel: the tray that starts later gets the item, with the
// look and menu it was last given.
TEST(StatusItemWithoutTray, ATrayThatStartsLaterGetsTheItem)
{
    FakeDesktop* desktop = requireFakeDesktop();
    if (!desktop || !requireDisplay()) return;
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform";
    const LogTail log;
    QtStatusItem item;
    ASSERT_FALSE(item.present());
    StatusLook countdown;
    countdown.symbol = StatusSymbol::timer;
    countdown.title = " 21";
    countdown.tooltip = "Recording the Zoom call. Click within 21 s to cancel and delete it.";
    countdown.badge = 21;
    item.show(countdown);
    MenuEntry quit;
    quit.title = "Quit norvex";
    item.setMenu({quit}, nullptr);

    FakeStatusNotifierWatcher* tray = desktop->startTrayHost();
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->waitForItem()) << "the item registers with the tray that started";
    EXPECT_TRUE(item.present());
    EXPECT_EQ(tray->toolTip().value_or("?"), "21\nRecording the Zoom call. Click within 21 s to cancel and delete it.");
    EXPECT_FALSE(tray->icon().isNull());
    const std::optional<FakeStatusNotifierWatcher::MenuItem> menu = tray->menu();
    EXPECT_TRUE(menu && menu->find("Quit norvex"));
    const std::string added = log.added();
    EXPECT_EQ(countOf(added, kNoTray), 1u) << added;
    EXPECT_EQ(countOf(added, "tray: a tray started; the status item shows now"), 1u) << added;
    // The other cases of this program see no tray.
    desktop->stopTrayHost();
}
