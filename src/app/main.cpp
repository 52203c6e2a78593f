#include "app/CommandLine.h"
#include "app/DisplayLossHook.h"
#include "app/ProbeMode.h"
#include "app/StreamTestMode.h"
#include "app/desktop/tray/InstanceHandOff.h"
#include "app/desktop/tray/LinuxDesktop.h"
#include "app/linux/LinuxApp.h"
#include "app/windows/WindowKeys.h"
#include "app/windows/demo/DemoHarness.h"
#include "audio/EchoGate.h"
#include "capture/KeyScreenPicker.h"
#include "platform/desktop/linux/JsonFileDefaults.h"
#include "platform/desktop/linux/LocalInstanceChannel.h"
#include "platform/net/TlsTrust.h"
#include "util/ProcessConstants.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace norvex;

namespace {

// How long a process that must end anyway may take to send the end of a recording's stream.
constexpr Millis kEndBeforeExit{2000};

// The recorder itself: it lives in the tray and its windows until asked to quit.
int runRecorder(const std::vector<std::string>& args)
{
    QApplication::setQuitOnLastWindowClosed(false);
    const std::vector<std::string> links = linkArguments(args);
    const QString socketPath = LocalInstanceChannel::defaultSocketPath();
    LocalInstanceChannel channel(socketPath);
    if (const std::optional<int> status = becomeTheInstance(channel, socketPath.toStdString(), links)) return *status;
    std::shared_ptr<DesktopShell> shell;
    LinuxAppSeams seams;
    seams.app.endProcess = [] { QCoreApplication::quit(); };
    seams.makeDesktop = [&shell](const DesktopParts& parts) { return shell = makeLinuxDesktop(parts); };
    LinuxApp recorder(std::move(seams));
    DisplayLossHook::install([weak = recorder.app().weak_from_this()] {
        if (auto app = weak.lock()) app->endBeforeExit(kEndBeforeExit);
    });
    recorder.app().launch(isLoginLaunch(args));
    const QuitKey quitKey([weak = recorder.app().weak_from_this()] {
        if (auto app = weak.lock()) app->quit(App::QuitAsked::byCtrlQ);
    });
    channel.onMessage = [&recorder, &shell](const InstanceMessage& message) {
        if (message.kind == InstanceMessage::Kind::reopen)
            recorder.app().reopen();
        else
            shell->openLink(message.link);
    };
    for (const std::string& link : links) shell->openLink(link);
    const int status = QCoreApplication::exec();
    recorder.app().willTerminate();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // The process constants come first: every component reads them.
    {
        JsonFileDefaults defaults(JsonFileDefaults::standardPath());
        setProcessConstants(defaults.textList("origins"));
    }

    const std::vector<std::string> args(argv + 1, argv + argc);
    const Mode mode = chooseMode(args);
    if (mode == Mode::SelfTest) EchoGate::selfTest();

    // Windows only for the modes that show them; the TLS step needs the application object. Qt sees
    // only the program's name: our own options (the demo's "--display") are not Qt's to read.
    static int qtArgumentCount = 1;
    std::unique_ptr<QCoreApplication> application;
    if (mode == Mode::Normal || mode == Mode::Demo) {
        application = std::make_unique<QApplication>(qtArgumentCount, argv);
        // Before any window exists: every window and box takes the app's icon, and the desktop
        // finds the app's entry (and its icon) by this name.
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/norvex-audio.svg")));
        QGuiApplication::setDesktopFileName(QStringLiteral("norvex-audio"));
    } else {
        application = std::make_unique<QCoreApplication>(qtArgumentCount, argv);
    }
    trustCertificatesFromEnvironment();

    switch (mode) {
        case Mode::SelfTest:
            return 1;
        case Mode::SelfCheck:
            KeyScreenPicker::selfCheck();
        case Mode::Demo:
            return runDemo(args);
        case Mode::StreamTest:
            return runStreamTest(*streamTestArgs(args));
        case Mode::Probe:
            return runProbe(args);
        case Mode::Normal:
            return runRecorder(args);
    }
    return 1;
}
