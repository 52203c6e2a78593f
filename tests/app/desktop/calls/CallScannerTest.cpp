#include "app/desktop/calls/CallScanner.h"
#include "support/FakeAudioDevices.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace norvex;
using namespace norvex::test;

namespace {

class CallScanner : public ::testing::Test {
protected:
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<ManualScheduler> main = std::make_shared<ManualScheduler>(time, "main");
    std::shared_ptr<ManualScheduler> worker = std::make_shared<ManualScheduler>(time, "norvex.calls");
    std::shared_ptr<FakeCaptureClients> clients = std::make_shared<FakeCaptureClients>();
};

}  // namespace

TEST_F(CallScanner, AnswersOnTheMainQueueWithTheCallAndEveryOtherRecorder)
{
    clients->clients = {
        {41, "parecord"}, {42, "org.mozilla.firefox"}, {static_cast<int>(getpid()), "norvex"}, {43, "us.zoom.xos"}};
    QueuedCallScanner scanner(clients, worker, main);
    std::vector<CallScan> answers;
    ASSERT_TRUE(scanner.scan([&](CallScan scan) {
        EXPECT_TRUE(main->isCurrent());
        answers.push_back(std::move(scan));
    }));
    EXPECT_FALSE(scanner.scan([&](CallScan scan) { answers.push_back(std::move(scan)); }))
        << "one scan at a time: a hung server is not asked again";
    time->runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].call, (DetectedCall{"Firefox", "org.mozilla.firefox"}));
    EXPECT_EQ(answers[0].using_, (std::vector<std::string>{"parecord", "org.mozilla.firefox", "us.zoom.xos"}));
    EXPECT_TRUE(scanner.scan([](CallScan) {})) << "answered: the next one may go";
    time->runUntilIdle();
}

TEST_F(CallScanner, AnAnswerAfterTheScannerIsGoneIsDropped)
{
    bool answered = false;
    {
        QueuedCallScanner scanner(clients, worker, main);
        scanner.scan([&](CallScan) { answered = true; });
    }
    time->runUntilIdle();
    EXPECT_FALSE(answered);
}
