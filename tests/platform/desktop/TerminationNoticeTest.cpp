/*
 * Checks that SignalTerminationNotice turns SIGTERM and SIGINT into calls of the callback given to
 * watch, with the signal's name as the asker. These calls come later from the Qt event loop and
 * never from inside the signal handler. A SIGTERM that the process raises itself is written to the
 * log and not passed on. turnEventsUntil runs the event loop until the awaited call has come.
 */
#include "platform/desktop/linux/SignalTerminationNotice.h"
#include "support/LogFileText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::test;

namespace {

// Runs Qt events in slices of up to 50 ms until done() holds or 20 seconds pass, so a call that
// never comes fails the check instead of hanging the test.
void turnEventsUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

TEST(TerminationNotice, TermAndInterruptReachTheMainLoop)
{
    SignalTerminationNotice notice;
    std::vector<std::string> requests;
    notice.watch([&](const std::string& asker) { requests.push_back(asker); });
    const struct {
        const char* name;
        std::function<void()> send;
        std::string asker;
    } cases[] = {
        {"SIGTERM from another process",
         [] {
             // A forked child sends SIGTERM to its parent and exits, so the signal comes from
             // another process; waitpid collects the child before any events are run.
             const pid_t child = ::fork();
             if (child == 0) {
                 ::kill(::getppid(), SIGTERM);
                 ::_exit(0);
             }
             ASSERT_GT(child, 0);
             ::waitpid(child, nullptr, 0);
         },
         "SIGTERM"},
        {"SIGINT", [] { ASSERT_EQ(std::raise(SIGINT), 0); }, "SIGINT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        c.send();
        EXPECT_TRUE(requests.empty()) << "nothing runs inside the signal handler";
        turnEventsUntil([&] { return !requests.empty(); });
        EXPECT_EQ(requests, std::vector<std::string>{c.asker});
    }
}

// GLib raises SIGTERM in its own process when a connection made with exit-on-close loses its bus.
TEST(TerminationNotice, ASigtermRaisedInsideTheProcessIsLoggedAndIgnored)
{
    SignalTerminationNotice notice;
    int requests = 0;
    notice.watch([&](const std::string&) { ++requests; });
    const LogTail log;
    // Unlike the forked case above, raise sends the signal from this process itself, which the
    // notice must only log.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    turnEventsUntil([&] { return log.added().find("termination: ignored") != std::string::npos; });
    EXPECT_NE(log.added().find("termination: ignored a SIGTERM raised inside this process"), std::string::npos)
        << log.added();
    EXPECT_EQ(requests, 0);
}
