#include "platform/desktop/linux/SignalTerminationNotice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

using namespace norvex;

TEST(TerminationNotice, TermAndInterruptReachTheMainLoop)
{
    SignalTerminationNotice notice;
    int requests = 0;
    notice.watch([&] { ++requests; });
    for (int signal : {SIGTERM, SIGINT}) {
        const int before = requests;
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(requests, before) << "nothing runs inside the signal handler";
        QDeadlineTimer deadline(20000);
        while (requests == before && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(requests, before + 1) << signal;
    }
}
