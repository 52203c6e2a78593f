#include "app/CommandLine.h"
#include "app/ProbeMode.h"
#include "audio/EchoGate.h"
#include "platform/desktop/linux/JsonFileDefaults.h"
#include "platform/net/TlsTrust.h"
#include "util/ProcessConstants.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

using namespace norvex;

namespace {

int notBuiltYet(const char* what)
{
    std::fprintf(stderr, "norvex-audio: %s is not part of this build yet\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The process constants come first: every component reads them.
    {
        JsonFileDefaults defaults(JsonFileDefaults::standardPath());
        setProcessConstants(defaults.textList("origins"));
    }
    trustCertificatesFromEnvironment();

    const std::vector<std::string> args(argv + 1, argv + argc);
    switch (chooseMode(args)) {
        case Mode::SelfTest:
            EchoGate::selfTest();
        case Mode::SelfCheck:
            return notBuiltYet("--selfcheck");
        case Mode::Demo:
            return notBuiltYet("--demo");
        case Mode::StreamTest:
            return notBuiltYet("--stream-test");
        case Mode::Probe:
            return runProbe(argc, argv, args);
        case Mode::Normal:
            return notBuiltYet("the menu-bar application");
    }
    return 1;
}
