// The program opening a session's page where no browser takes it: nothing of the address (which
// carries the session's claim key) reaches its output, and it says that no browser opened the page.
#include "app/windows/X11Probe.h"
#include "support/FakeDesktop.h"
#include "support/FakeSite.h"
#include "support/FakeSiteSession.h"
#include "support/LogFileText.h"
#include "support/PrivateDisplay.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace norvex::test;

namespace {

using MenuItem = FakeStatusNotifierWatcher::MenuItem;

class BrowserProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!requirePulseAudio()) GTEST_SKIP();
        desktop = requireFakeDesktop();
        if (!desktop) GTEST_SKIP();
        ASSERT_TRUE(display.ok()) << display.error();
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(folder.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        scriptSession(site, script);

        // A browser that fails as one does without a screen, naming the address on its error output.
        // The address it was given appears whole, at once.
        browser = folder.path().toStdString() + "/browser";
        writeTextFile(browser,
                      "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0.address\"\n"
                      "echo \"$0: cannot open $1\" >&2\nexit 1\n");
        QFile::setPermissions(QString::fromStdString(browser), QFile::ReadOwner | QFile::ExeOwner);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A desktop of no known kind, without a browser of its own: the opener tries $BROWSER.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "DEFAULT_BROWSER"})
            environment.remove(name);
        environment.insert("BROWSER", QString::fromStdString(browser));
        environment.insert("DISPLAY", QString::fromStdString(display.name()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("NORVEX_ORIGINS", QString::fromStdString(site.origin()));
        environment.insert("SSL_CERT_FILE", QString::fromStdString(TestCertificates::get().caFile));
        program.setProcessEnvironment(environment);
        program.start(NORVEX_AUDIO_PROGRAM, {"--login-item"});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(desktop->tray()->waitForItem());
    }
    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning) return;
        program.terminate();
        if (!program.waitForFinished(20000)) program.kill();
    }

    // Picks `title` in the tray's menu once the menu has it.
    bool pick(const QString& title)
    {
        std::optional<int> id;
        const bool found = runEventsUntil([&] {
            const std::optional<MenuItem> menu = desktop->tray()->menu();
            const MenuItem* entry = menu ? menu->find(title) : nullptr;
            if (entry) id = entry->id;
            return id.has_value();
        });
        return found && desktop->tray()->clickMenuEntry(*id);
    }
    // A message box of the program on its screen.
    bool boxShown()
    {
        for (const std::uint32_t window : x11.clients())
            if (x11.pid(window) == program.processId() && x11.windowType(window) == "_NET_WM_WINDOW_TYPE_DIALOG")
                return true;
        return false;
    }

    FakeDesktop* desktop = nullptr;
    PrivateDisplay display{PrivateDisplay::Options{1280, 800, true}};
    X11Probe x11{display.name()};
    SessionScript script;
    FakeSite site;
    QTemporaryDir runtime;
    QTemporaryDir folder;
    std::string browser;
    QProcess program;
};

}  // namespace

TEST_F(BrowserProgram, TheSessionPageWithItsKeyStaysOffTheOutputAndABoxSaysNoBrowserOpenedIt)
{
    const LogTail log;
    ASSERT_TRUE(pick("Start recording"));
    ASSERT_TRUE(pick("Open the session in the browser")) << log.added();
    ASSERT_TRUE(runEventsUntil([&] { return QFile::exists(QString::fromStdString(browser + ".address")); }));
    EXPECT_NE(fileText(browser + ".address").find("#claim=" + *script.claim), std::string::npos)
        << "the browser was asked for the page with its key";

    EXPECT_TRUE(runEventsUntil([&] { return boxShown(); })) << "a box says that no browser opened the page";
    EXPECT_NE(log.added().find("browser: no browser opened the page"), std::string::npos) << log.added();
    const std::string output = (program.readAllStandardError() + program.readAllStandardOutput()).toStdString();
    EXPECT_EQ(output.find(*script.claim), std::string::npos) << output;
    EXPECT_EQ(log.added().find(*script.claim), std::string::npos) << "nor does the log hold the key";
}
