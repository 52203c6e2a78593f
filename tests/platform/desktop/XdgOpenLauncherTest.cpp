// The launcher with stand-ins for xdg-open: one that ends well, one that fails as xdg-open does
// without a browser, one that keeps a browser running in its foreground, and none at all.
#include "platform/desktop/linux/XdgOpenLauncher.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace norvex;
using namespace norvex::test;

namespace {

// Returns the whole file as text, or "(missing)" when it cannot be opened, so a file the script
// never wrote differs from any expected content.
std::string fileText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "(missing)";
    return file.readAll().toStdString();
}

// One run of the launcher: script holds the shell lines added after the recording lines; opened is
// the answer the launcher must give; runsUntilClosed marks a script that keeps running until the
// test creates its .closed file.
struct OpenerCase {
    const char* name;
    const char* script;  // what the stand-in does after noting how it was started; null: no opener
    bool opened;
    bool runsUntilClosed = false;
};

}  // namespace

TEST(XdgOpenLauncher, TellsWhetherTheAddressOpenedAndLetsNothingOfItBePrinted)
{
    const std::string address = "https://app.example/account.html#device=k3y-0_9k3y";
    const OpenerCase cases[] = {
        {"a browser took it", "exit 0", true},
        {"no browser set up", "echo \"xdg-open: no method available for opening '$1'\" >&2; echo \"$1\"; exit 3",
         false},
        {"a browser in its foreground", "while [ ! -e \"$0.closed\" ]; do sleep 0.05; done; : > \"$0.ended\"", true,
         true},
        {"no opener at all", nullptr, false},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const std::string opener = folder.path().toStdString() + "/xdg-open";
        if (c.script) {
            // The script first records where its standard output and error point, read through
            // /proc/$$/fd, and the address it got as $1, in files beside itself ($0 is its own
            // path); then it runs the case's lines.
            writeTextFile(opener,
                          "#!/bin/sh\noutputs=$(readlink /proc/$$/fd/1 /proc/$$/fd/2)\n"
                          "printf '%s\\n' \"$outputs\" > \"$0.outputs\"\n"
                          "printf '%s' \"$1\" > \"$0.address\"\n" +
                              std::string(c.script) + "\n");
            // Owner read and execute only; without the execute bit the script could not be run as
            // a program.
            QFile::setPermissions(QString::fromStdString(opener), QFile::ReadOwner | QFile::ExeOwner);
        }

        std::optional<bool> opened;
        XdgOpenLauncher(QString::fromStdString(opener))
            .open(QUrl(QString::fromStdString(address), QUrl::StrictMode), [&opened](bool answer) {
                EXPECT_FALSE(opened) << "answered twice";
                opened = answer;
            });
        // In the foreground case the answer must come while the script is still running, because
        // the test creates .closed only after this wait.
        ASSERT_TRUE(runEventsUntil([&] { return opened.has_value(); }));
        EXPECT_EQ(*opened, c.opened);
        if (!c.script) continue;
        EXPECT_EQ(fileText(opener + ".address"), address) << "the address whole, key and all";
        EXPECT_EQ(fileText(opener + ".outputs"), "/dev/null\n/dev/null\n")
            << "what the opener prints never reaches this program's output";
        if (c.runsUntilClosed) {
            // Creating .closed ends the script's loop, and waiting for .ended shows that the
            // script ran on to its end after the launcher had answered.
            writeTextFile(opener + ".closed", "");
            EXPECT_TRUE(runEventsUntil([&] { return fileText(opener + ".ended") != "(missing)"; }));
        }
    }
}
