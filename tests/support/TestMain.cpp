// Shared main of every test program: a Qt application object, a private home folder, and the
// process constants, as the program's own entry point sets them.
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef NORVEX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const std::string& home = norvex::test::testHome();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
#ifdef NORVEX_TEST_WIDGETS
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
    norvex::setProcessConstants({});
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
