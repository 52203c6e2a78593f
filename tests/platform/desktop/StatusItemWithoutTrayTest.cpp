#include "platform/desktop/linux/QtStatusItem.h"
#include "support/FakeDesktop.h"
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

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
    EXPECT_NE(added.find("tray: the desktop shows no tray icons; running without a status item"), std::string::npos)
        << added;
}
