/*
 * Sets up what test programs share: a private home folder made once with mkdtemp, environment
 * variables pointing into it, service checks that fail or skip a test, a shell runner and an
 * event-loop wait. enterTestHome() takes its folder from testHome() before arming the cleaner and
 * redirecting HOME and the XDG variables. require() and reportMissingService() share the CI rule
 * from underCi().
 */
#include "support/TestEnvironment.h"

#include "support/LeftoverCleaner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>

namespace norvex::test {

namespace {

bool underCi()
{
    const char* ci = std::getenv("CI");
    // Only the exact value "true" counts, so CI=1 or CI=yes skip instead of failing.
    return ci && std::string(ci) == "true";
}

bool require(const char* variable, const char* service)
{
    const char* value = std::getenv(variable);
    // An empty value counts as missing, the same as an unset one.
    if (value && value[0]) return true;
    return reportMissingService(std::string(service) + " is not running (" + variable +
                                " unset); start it with scripts/test.sh");
}

}  // namespace

bool reportMissingService(const std::string& message)
{
    if (underCi()) {
        ADD_FAILURE() << message;
    } else {
        // Marks the running test as skipped.
        ::testing::internal::AssertHelper(::testing::TestPartResult::kSkip, __FILE__, __LINE__, message.c_str()) =
            ::testing::Message();
    }
    return false;
}

const std::string& testHome()
{
    static const std::string home = [] {
        // The home is removed whole when the program ends: only a folder made here may be it.
        std::error_code noFolder;
        const std::filesystem::path under = std::filesystem::temp_directory_path(noFolder);
        std::string pattern = (under / "norvex-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so pattern becomes the folder's path. On failure
        // nothing was made, and the program exits before any removal of the home could reach a
        // folder it did not make.
        if (noFolder || !mkdtemp(pattern.data())) {
            const int error = noFolder ? noFolder.value() : errno;
            const char* tmpdir = std::getenv("TMPDIR");
            // When temp_directory_path itself failed, under is empty, so the message names TMPDIR
            // as it is set.
            const std::string where = noFolder ? std::string(tmpdir ? tmpdir : "") : under.string();
            std::fprintf(stderr, "%s: cannot make a home folder in %s (%s); point TMPDIR at a writable folder\n",
                         program_invocation_short_name, where.c_str(), std::strerror(error));
            std::exit(EXIT_FAILURE);
        }
        return pattern;
    }();
    return home;
}

const std::string& enterTestHome()
{
    const std::string& home = testHome();
    startLeftoverCleaner(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    return home;
}

void writeTextFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

bool requirePulseAudio()
{
    return require("PULSE_SERVER", "PulseAudio");
}
bool requireDisplay()
{
    return require("DISPLAY", "the X server");
}
bool requireSessionBus()
{
    return require("DBUS_SESSION_BUS_ADDRESS", "the D-Bus session bus");
}

CommandResult runCommand(const std::string& commandLine)
{
    CommandResult result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), read);
    const int status = pclose(pipe);
    // A command ended by a signal reports -1, as does one popen could not start, which keeps the
    // default result.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool runEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The tick wakes the loop even when the awaited change happens on another thread.
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        // After the deadline the condition is checked once more, so a change that came during the
        // last wait still counts as success.
        if (std::chrono::steady_clock::now() > deadline) return condition();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace norvex::test
