#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace norvex::test {

// The temporary folder that HOME and the XDG variables point at for this test process, made in
// TMPDIR when first asked for. A program that cannot make it ends there, with a message.
const std::string& testHome();

// Makes testHome(), arms the leftover cleaner for it, and points HOME and the XDG folders into it, so
// that what the program and its children write, and the children themselves, go with the program
// however it ends. Main thread, first thing in main: before any other thread or child exists.
const std::string& enterTestHome();

// Integration tests call these first. Under CI=true a missing service fails the test; elsewhere
// it skips it. Each returns whether the service is there.
bool requirePulseAudio();  // PULSE_SERVER of the private daemon started by scripts/test.sh
bool requireDisplay();     // DISPLAY of the private Xvfb
bool requireSessionBus();  // DBUS_SESSION_BUS_ADDRESS of the private bus

// Reports a missing service: a failure under CI=true, else the running test is skipped (the caller
// returns at once). Returns false.
bool reportMissingService(const std::string& message);

// How long a private service (an X server, a window manager, a bus) may take to start on a loaded
// machine.
inline constexpr int kServiceStartLimitMs = 20000;

// Writes `text` to `path`, creating its folders.
void writeTextFile(const std::string& path, const std::string& text);

// Runs a command line through /bin/sh; returns its exit status and stdout.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult runCommand(const std::string& commandLine);

// Runs the Qt event loop of the calling thread until `condition` holds or `limit` has passed;
// returns whether it holds. Generous limits keep loaded machines green.
bool runEventsUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

}  // namespace norvex::test

// In a TEST body: return early (skipped or failed) when the service is missing.
#define NORVEX_REQUIRE(service)               \
    do {                                      \
        if (!norvex::test::service()) return; \
    } while (0)
