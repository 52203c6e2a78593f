#include "support/ManualScheduler.h"
#include "support/TestEnvironment.h"
#include "util/SerialQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace norvex;
using namespace std::chrono_literals;

TEST(SerialQueue, RunsWorkInOrderOnItsOwnNamedThread)
{
    SerialQueue queue("norvex.test");
    std::mutex mutex;
    std::vector<int> order;
    QThread* worker = nullptr;
    for (int i = 0; i < 100; ++i) {
        queue.post([&, i] {
            std::lock_guard<std::mutex> guard(mutex);
            order.push_back(i);
            worker = QThread::currentThread();
        });
    }
    bool current = false;
    queue.sync([&] { current = queue.isCurrent(); });
    EXPECT_TRUE(current);
    EXPECT_FALSE(queue.isCurrent());
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(worker->objectName(), "norvex.test");
}

TEST(SerialQueue, DelaysRepeatsAndCancels)
{
    SerialQueue queue("norvex.timers");
    std::promise<std::chrono::steady_clock::time_point> fired;
    const auto start = std::chrono::steady_clock::now();
    queue.after(50ms, [&] { fired.set_value(std::chrono::steady_clock::now()); });
    std::atomic<int> cancelledRuns{0};
    queue.after(30ms, [&] { ++cancelledRuns; }).cancel();

    std::atomic<int> ticks{0};
    TimerHandle repeating = queue.every(20ms, 10ms, 1ms, [&] { ++ticks; });

    EXPECT_GE(fired.get_future().get() - start, 50ms);
    while (ticks < 5) std::this_thread::sleep_for(5ms);
    repeating.cancel();
    queue.sync([] {});
    const int stoppedAt = ticks;
    std::this_thread::sleep_for(80ms);
    EXPECT_LE(ticks.load(), stoppedAt + 1);
    EXPECT_EQ(cancelledRuns.load(), 0);
}

TEST(SerialQueue, DelaysPastWhatAQtTimerHoldsWaitInsteadOfWrapping)
{
    SerialQueue queue("norvex.long");
    std::atomic<int> early{0};
    std::atomic<bool> negativeRan{false};
    // Cut to an int, 2^32 ms reads as 0 and 2^31 ms as negative (a timer that never starts).
    queue.after(Millis(1LL << 32), [&] { ++early; });
    queue.after(Millis(1LL << 31), [&] { ++early; });
    queue.every(1000ms, Millis(1LL << 32), 0ms, [&] { ++early; });
    queue.after(-5ms, [&] { negativeRan = true; });
    std::promise<void> marker;
    queue.after(50ms, [&] { marker.set_value(); });
    marker.get_future().wait();
    EXPECT_EQ(early.load(), 0);
    EXPECT_TRUE(negativeRan.load());
}

TEST(SerialQueue, DestroyingWithPendingWorkDoesNotHang)
{
    std::atomic<int> runs{0};
    {
        SerialQueue queue("norvex.short");
        queue.after(10s, [&] { ++runs; });
        queue.post([&] { ++runs; });
    }
    EXPECT_LE(runs.load(), 1);
}

TEST(SerialQueue, LastOwnerLettingGoFromTheQueuesOwnWorkEndsIt)
{
    auto queue = std::make_shared<SerialQueue>("norvex.self");
    std::weak_ptr<SerialQueue> watch = queue;
    std::promise<void> released;
    queue->post([owner = queue, &released]() mutable {
        owner.reset();  // the queue is destroyed here, on its own thread
        released.set_value();
    });
    queue.reset();
    ASSERT_EQ(released.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(watch.expired());
    // The thread object is freed on this thread once its loop has ended.
    QCoreApplication::processEvents();
}

TEST(MainQueue, LastOwnerLettingGoOnAnotherThreadDropsItsWorkAndTimersOnTheMainThread)
{
    // Qt complains (and may crash) when a timer is stopped from a thread that does not own it.
    static std::atomic<int> complaints{0};
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type != QtDebugMsg && type != QtInfoMsg) ++complaints;
        });
    auto queue = std::make_shared<MainQueue>();
    int runs = 0;
    queue->after(10ms, [&] { ++runs; });
    queue->every(10ms, 10ms, 0ms, [&] { ++runs; });
    QCoreApplication::processEvents();  // arms their timers
    queue->post([&] { ++runs; });
    std::thread([owner = std::move(queue)]() mutable { owner.reset(); }).join();

    // A later timer on this thread: the dropped ones would have run before it.
    MainQueue other;
    bool later = false;
    other.after(100ms, [&] { later = true; });
    const bool ran = norvex::test::runEventsUntil([&] { return later; });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(ran);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(complaints.load(), 0);
}

TEST(MainQueue, TimerWorkHoldingItsLastOwnerLetsItGoWithoutDeletingTheTimerTwice)
{
    // Each case arms a timer whose work holds the queue, lets go of every other owner, and waits
    // until the timer has run its course and released the queue with it.
    using Arm = std::function<TimerHandle(const std::shared_ptr<MainQueue>& queue, int& runs)>;
    const struct {
        const char* name;
        Arm arm;
        int runsBeforeCancel;  // the handle is cancelled once the work has run this often; -1: never
    } cases[] = {
        {"after, run", [](const auto& queue, int& runs) { return queue->after(1ms, [queue, &runs] { ++runs; }); },
         -1},
        {"after, cancelled once armed",
         [](const auto& queue, int& runs) { return queue->after(20ms, [queue, &runs] { ++runs; }); }, 0},
        {"every, cancelled after a run",
         [](const auto& queue, int& runs) { return queue->every(1ms, 0ms, 0ms, [queue, &runs] { ++runs; }); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        auto queue = std::make_shared<MainQueue>();
        const std::weak_ptr<MainQueue> watch = queue;
        TimerHandle handle = c.arm(queue, runs);
        queue.reset();
        QCoreApplication::processEvents();  // arms the timer
        if (c.runsBeforeCancel > 0) {
            ASSERT_TRUE(norvex::test::runEventsUntil([&] { return runs >= c.runsBeforeCancel; }));
        }
        if (c.runsBeforeCancel >= 0) handle.cancel();
        EXPECT_TRUE(norvex::test::runEventsUntil([&] { return watch.expired(); }));
        // Whatever the queue's deletion left for the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

TEST(ManualScheduler, VirtualTimeOrdersWorkAcrossQueues)
{
    auto time = std::make_shared<test::VirtualTime>();
    test::ManualScheduler mix(time, "mix"), main(time, "main");
    std::vector<std::string> events;
    mix.after(200ms, [&] { events.push_back("mix@" + std::to_string(time->elapsed().count())); });
    main.after(100ms, [&] {
        events.push_back("main@" + std::to_string(time->elapsed().count()));
        mix.post([&] { events.push_back("posted@" + std::to_string(time->elapsed().count())); });
    });
    auto tick =
        main.every(80ms, 200ms, 20ms, [&] { events.push_back("tick@" + std::to_string(time->elapsed().count())); });

    time->advance(360ms);
    EXPECT_EQ(events,
              (std::vector<std::string>{"main@100", "posted@100", "mix@200", "tick@200", "tick@280", "tick@360"}));
    EXPECT_EQ(time->elapsed(), 360ms);

    tick.cancel();
    time->advance(1000ms);
    EXPECT_EQ(events.size(), 6u);
    EXPECT_EQ(time->pendingCount(), 0u);
}

TEST(ManualScheduler, SyncRunsInlineAndIsCurrentTracksTheRunningQueue)
{
    auto time = std::make_shared<test::VirtualTime>();
    test::ManualScheduler a(time, "a"), b(time, "b");
    bool aCurrentInB = true, bCurrentInB = false;
    a.post([&] {
        b.sync([&] {
            aCurrentInB = a.isCurrent();
            bCurrentInB = b.isCurrent();
        });
    });
    time->runUntilIdle();
    EXPECT_FALSE(aCurrentInB);
    EXPECT_TRUE(bCurrentInB);
    EXPECT_FALSE(a.isCurrent());
}

TEST(ManualScheduler, WallClockStartsAtAFixedMoment)
{
    test::VirtualTime time;
    EXPECT_EQ(time.wallMillis(), 1740819600000);
    time.advance(1500ms);
    EXPECT_EQ(time.wallMillis(), 1740819601500);
}
