/*
 * Runs the test program again as a child on a private Xvfb. The parent creates the display and
 * marks the child's environment with kRunVariable, so onOwnDisplay tells the two runs apart. It
 * forwards the child's output and returns its exit code. OwnDisplaySize's constructor, run during
 * static initialization, changes the size kept in displayOptions before the parent builds the
 * display.
 */
#include "support/OwnDisplay.h"

#include "support/PrivateDisplay.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace norvex::test {

namespace {

constexpr const char* kRunVariable = "NORVEX_TEST_ON_OWN_DISPLAY";

// Small, so a window in a corner meets two edges of the screen.
PrivateDisplay::Options& displayOptions()
{
    // A function-local static, so OwnDisplaySize's constructor finds it built even when it runs
    // during another file's static initialization.
    static PrivateDisplay::Options options{800, 600, true};
    return options;
}

}  // namespace

OwnDisplaySize::OwnDisplaySize(int width, int height)
{
    displayOptions().width = width;
    displayOptions().height = height;
}

bool onOwnDisplay()
{
    return std::getenv(kRunVariable) != nullptr;
}

int rerunOnOwnDisplay(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    PrivateDisplay display(displayOptions());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRunVariable, "1");
    if (display.ok()) {
        environment.insert("DISPLAY", QString::fromStdString(display.name()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
    } else {
        std::fprintf(stderr, "no X server of its own: %s\n", display.error().c_str());
        environment.remove("DISPLAY");
    }
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    // A child that crashed or was killed by a signal counts as failure, with exit status 1.
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit) return 1;
    return run.exitCode();
}

}  // namespace norvex::test
