/*
 * Tests QueuedCallScanner, which scans the capture clients on a worker queue and answers on the
 * main queue; virtual time drives both ManualSchedulers. Each scan takes a callback, and scan
 * returns false while an earlier scan is still unanswered. An answer that is empty means the sound
 * server could not be asked. An answer still due when the scanner is destroyed is not delivered.
 */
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
    // Both schedulers share one virtual time, so runUntilIdle runs the worker's scan and then the
    // answer on main.
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<ManualScheduler> main = std::make_shared<ManualScheduler>(time, "main");
    std::shared_ptr<ManualScheduler> worker = std::make_shared<ManualScheduler>(time, "norvex.calls");
    std::shared_ptr<FakeCaptureClients> clients = std::make_shared<FakeCaptureClients>();
};

}  // namespace

TEST_F(CallScanner, AnswersOnTheMainQueueWithTheCallAndEveryOtherRecorder)
{
    // This process's own pid is in the list. The answer leaves it out of using_ and keeps the
    // others in order, and it takes only Firefox as the call.
    clients->clients = {
        {41, "parecord"}, {42, "org.mozilla.firefox"}, {static_cast<int>(getpid()), "norvex"}, {43, "us.zoom.xos"}};
    QueuedCallScanner scanner(clients, worker, main);
    std::vector<CallScanAnswer> answers;
    ASSERT_TRUE(scanner.scan([&](CallScanAnswer answer) {
        EXPECT_TRUE(main->isCurrent());
        answers.push_back(std::move(answer));
    }));
    EXPECT_FALSE(scanner.scan([&](CallScanAnswer answer) { answers.push_back(std::move(answer)); }))
        << "one scan at a time: a hung server is not asked again";
    time->runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->call, (DetectedCall{"Firefox", "org.mozilla.firefox"}));
    EXPECT_EQ(answers[0]->using_, (std::vector<std::string>{"parecord", "org.mozilla.firefox", "us.zoom.xos"}));
    // Once answered, the scanner takes the next scan.
    EXPECT_TRUE(scanner.scan([](CallScanAnswer) {})) << "answered: the next one may go";
    time->runUntilIdle();
}

// Nobody recording is an answer; a server that could not be asked gives none.
TEST_F(CallScanner, AServerThatCannotBeAskedIsToldApartFromNobodyRecording)
{
    QueuedCallScanner scanner(clients, worker, main);
    // The same scanner gives one answer per scan either way: a value with no call and no users, or
    // an empty one when unreachable.
    for (const bool unreachable : {false, true}) {
        clients->unreachable = unreachable;
        std::optional<CallScanAnswer> answer;
        ASSERT_TRUE(scanner.scan([&](CallScanAnswer given) { answer = std::move(given); }));
        time->runUntilIdle();
        ASSERT_TRUE(answer) << "the scan is answered either way";
        EXPECT_EQ(answer->has_value(), !unreachable);
        if (*answer) {
            EXPECT_FALSE((*answer)->call);
            EXPECT_TRUE((*answer)->using_.empty());
        }
    }
}

TEST_F(CallScanner, AnAnswerAfterTheScannerIsGoneIsDropped)
{
    bool answered = false;
    {
        QueuedCallScanner scanner(clients, worker, main);
        // The scanner is destroyed before the queues run, so its answer must never reach the
        // callback.
        scanner.scan([&](CallScanAnswer) { answered = true; });
    }
    time->runUntilIdle();
    EXPECT_FALSE(answered);
}
