// Shared main of every test program: a Qt application object, a private home folder that goes
// with the program (as do the processes it starts), and the process constants, as the program's
// own entry point sets them. The desktop variant also starts a session bus of its own and the fake
// desktop on it before the application object exists, and uses the X server when there is one. The
// own-display variant runs its tests again on an X server of their own with a window manager.
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(NORVEX_TEST_WIDGETS) || defined(NORVEX_TEST_DESKTOP)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef NORVEX_TEST_DESKTOP
#include "support/FakeDesktop.h"
#include "support/PrivateSessionBus.h"
#endif

#ifdef NORVEX_TEST_OWN_DISPLAY
#include "support/OwnDisplay.h"
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#if defined(NORVEX_TEST_DESKTOP) || defined(NORVEX_TEST_OWN_DISPLAY)
namespace {

// Listing the tests (at build time) needs no service.
bool listingTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--gtest_list_tests") return true;
    return false;
}

}  // namespace
#endif

int main(int argc, char** argv)
{
    const std::string& home = norvex::test::enterTestHome();
#if defined(NORVEX_TEST_DESKTOP)
    const bool listing = listingTests(argc, argv);
    std::unique_ptr<norvex::test::PrivateSessionBus> bus;
    if (!listing) bus = norvex::test::PrivateSessionBus::start(home + "/bus");
    const char* display = std::getenv("DISPLAY");
    const bool useX = !listing && display && display[0];
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", useX ? "xcb" : "offscreen", 1);
#elif defined(NORVEX_TEST_WIDGETS)
#ifdef NORVEX_TEST_OWN_DISPLAY
    if (!listingTests(argc, argv) && !norvex::test::onOwnDisplay()) {
        const int status = norvex::test::rerunOnOwnDisplay(argc, argv);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        return status;
    }
#endif
    // A test meant for the X server still lists and skips its cases without one, instead of
    // aborting when the platform cannot start.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if (!platform || (std::string(platform) == "xcb" && (!display || !*display))) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
#endif
    ::testing::InitGoogleMock(&argc, argv);
    TestApplication application(argc, argv);
#ifdef NORVEX_TEST_DESKTOP
    std::unique_ptr<norvex::test::FakeDesktop> desktop;
    if (bus) {
        norvex::test::FakeDesktop::Options options;
#ifdef NORVEX_TEST_NO_TRAY_HOST
        options.trayHost = false;
#endif
        desktop = std::make_unique<norvex::test::FakeDesktop>(bus->address(), options);
        norvex::test::setSharedFakeDesktop(desktop.get());
    }
#endif
    norvex::setProcessConstants({});
    const int status = RUN_ALL_TESTS();
#ifdef NORVEX_TEST_DESKTOP
    norvex::test::setSharedFakeDesktop(nullptr);
    desktop.reset();
#endif
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
