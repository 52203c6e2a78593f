#include "app/windows/QuietTimer.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

namespace norvex {
namespace {

TEST(QuietTimer, RunsOnceTheQuietPeriodAfterTheLastPoke)
{
    auto time = std::make_shared<test::VirtualTime>();
    auto main = std::make_shared<test::ManualScheduler>(time);
    int runs = 0;
    auto timer = std::make_unique<QuietTimer>(main, time, Millis(500), [&] { ++runs; });

    // A drag: a poke every 16 ms for 2 s keeps one timer waiting.
    for (int step = 0; step < 120; ++step) {
        timer->poke();
        time->advance(Millis(16));
    }
    EXPECT_EQ(runs, 0);
    EXPECT_LE(time->pendingCount(), 1u);
    time->advance(Millis(499 - 16));
    EXPECT_EQ(runs, 0);
    time->advance(Millis(1));
    EXPECT_EQ(runs, 1);
    time->advance(Millis(5000));
    EXPECT_EQ(runs, 1);

    // Poked again after it ran, it runs again.
    timer->poke();
    time->advance(Millis(500));
    EXPECT_EQ(runs, 2);

    // Cancelled or gone, it does not.
    timer->poke();
    timer->cancel();
    time->advance(Millis(1000));
    timer->poke();
    timer.reset();
    time->advance(Millis(1000));
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace norvex
