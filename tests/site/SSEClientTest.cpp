/*
 * Unit tests for SSEClient on virtual time. A ManualScheduler stands for the main thread, and
 * FakeEventStreamClient records each opened stream and lets a test answer, feed or end the latest
 * one. StreamFixture starts the client in its constructor, so each test begins with exactly one
 * open request. Reconnection delays are measured by stepping VirtualTime until a new stream opens,
 * so they read as virtual milliseconds.
 */
#include "site/SSEClient.h"
#include "support/FakeEventStreamClient.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace norvex;

namespace {

struct StreamFixture {
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> main = std::make_shared<test::ManualScheduler>(time, "main");
    std::shared_ptr<test::FakeEventStreamClient> http = std::make_shared<test::FakeEventStreamClient>();
    std::shared_ptr<SSEClient> client =
        std::make_shared<SSEClient>("https://site.example/api/live/t/events", http, main);
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<bool> connections;

    StreamFixture()
    {
        client->onEvent = [this](const std::string& name, const std::string& data) { events.emplace_back(name, data); };
        client->onConnection = [this](bool up) { connections.push_back(up); };
        client->start();
    }

    // Lets the connection fail and returns the virtual wait until the client tried again.
    long long failAndMeasureWaitMs(int status)
    {
        // A zero status stands for a dropped transport rather than an HTTP answer. Time moves in
        // 100 ms steps, so a measured wait is a multiple of 100 ms. The loop also stops once
        // nothing is pending, returning the time waited so far instead of spinning when no retry
        // was scheduled.
        const size_t opened = http->openCount();
        if (status)
            http->answer(status);
        else
            http->end(TransportError{"reset"});
        const auto before = time->elapsed();
        while (http->openCount() == opened && time->pendingCount() > 0) time->advance(Millis(100));
        return (time->elapsed() - before).count();
    }
};

}  // namespace

TEST(SSEClient, AsksOnlyForTheEventStream)
{
    StreamFixture f;
    ASSERT_EQ(f.http->openCount(), 1u);
    const EventStreamRequest& request = f.http->latest().request;
    EXPECT_EQ(request.url, "https://site.example/api/live/t/events");
    // Only Accept is sent, and a stream that stays silent for 60 seconds counts as idle.
    EXPECT_EQ(request.headers, (decltype(request.headers){{"Accept", "text/event-stream"}}));
    EXPECT_EQ(request.idleTimeout, Millis(60000));
}

TEST(SSEClient, ReconnectsAfterGrowingDelaysAndStartsOverOnSuccess)
{
    StreamFixture f;
    std::vector<long long> waits;
    waits.push_back(f.failAndMeasureWaitMs(503));
    for (int i = 0; i < 5; ++i) waits.push_back(f.failAndMeasureWaitMs(0));
    // Delays double from 1 s and are capped at 15 s: 1000, 2000, 4000, 8000, then 16000 capped to
    // 15000 twice. The 503 and the resets count alike.
    EXPECT_EQ(waits, (std::vector<long long>{1000, 2000, 4000, 8000, 15000, 15000}));
    // Each failed attempt reports a lost connection, even though none of them ever connected.
    EXPECT_EQ(f.connections, std::vector<bool>(6, false));

    ASSERT_TRUE(f.http->answer(200));
    EXPECT_EQ(f.connections.back(), true);
    // A 200 answer resets the backoff, so the next drop waits 1000 ms again.
    EXPECT_EQ(f.failAndMeasureWaitMs(0), 1000);
}

TEST(SSEClient, DeliversEventsOfTheCurrentConnectionOnly)
{
    StreamFixture f;
    ASSERT_TRUE(f.http->answer(200));
    auto& first = *f.http->streams()[0];
    // The first feed holds a comment, a named sync event with CRLF endings and the head of an
    // unnamed event, and the second feed completes that event. Both events are delivered before
    // the restart cancels the first stream.
    f.http->feed(": hi\r\nevent: sync\r\ndata: {\"patchSeq\":3}\r\n\r\ndata: {\"turns\"");
    f.http->feed(":[]}\n\n");
    f.client->restart();
    ASSERT_EQ(f.http->openCount(), 2u);
    EXPECT_TRUE(first.cancelled);
    // A half event of the old connection must not leak into the new one.
    ASSERT_TRUE(f.http->answer(200));
    f.http->feed("data: fresh\n\n");
    EXPECT_EQ(f.events, (std::vector<std::pair<std::string, std::string>>{
                            {"sync", "{\"patchSeq\":3}"}, {"", "{\"turns\":[]}"}, {"", "fresh"}}));
}

TEST(SSEClient, NotFoundEndsForGoodWithoutReportingALostConnection)
{
    StreamFixture f;
    // After a 404, running every pending task opens no new stream and reports no connection. A
    // restart on the finished client opens nothing either.
    EXPECT_FALSE(f.http->answer(404));
    f.time->runAll();
    EXPECT_EQ(f.http->openCount(), 1u);
    EXPECT_TRUE(f.connections.empty());
    EXPECT_TRUE(f.client->isDone());
    f.client->restart();
    EXPECT_EQ(f.http->openCount(), 1u);
}

TEST(SSEClient, OnlyAnUnnamedFinishedObjectStopsReconnecting)
{
    // Only an unnamed event whose data is an object with "finished" set to true ends the client;
    // extra keys and spaces do not matter. A named event, false, a bare string, the number 1 or
    // the word inside other values all keep it reconnecting.
    const struct {
        const char* stream;
        bool finishes;
    } cases[] = {
        {"data: {\"finished\":true}\n\n", true},
        {"data: {\"finished\": true, \"notes\": {}}\n\n", true},
        {"event: status\ndata: {\"finished\":true}\n\n", false},
        {"data: {\"finished\":false}\n\n", false},
        {"data: {\"title\":\"the \\\"finished\\\" plan\",\"state\":\"finished\"}\n\n", false},
        {"data: \"finished\"\n\n", false},
        {"data: {\"finished\":1}\n\n", false},
    };
    for (const auto& c : cases) {
        StreamFixture f;
        ASSERT_TRUE(f.http->answer(200));
        f.http->feed(c.stream);
        EXPECT_EQ(f.events.size(), 1u) << c.stream;
        // Ending the stream and then running 60 s of virtual time leaves room for the 1 s retry. A
        // finished client stays at one request with only a true report, while the others reopen
        // and add false.
        f.http->end();
        f.time->runAll(Millis(60000));
        EXPECT_EQ(f.http->openCount(), c.finishes ? 1u : 2u) << c.stream;
        const std::vector<bool> expected = c.finishes ? std::vector<bool>{true} : std::vector<bool>{true, false};
        EXPECT_EQ(f.connections, expected) << c.stream;
    }
}

TEST(SSEClient, StopSilencesEverythingUntilStartedAgain)
{
    StreamFixture f;
    ASSERT_TRUE(f.http->answer(200));
    // The end is reported as false before stop, and stop then prevents the scheduled retry from
    // opening anything.
    f.http->end();
    f.client->stop();
    f.time->runAll();
    EXPECT_EQ(f.http->openCount(), 1u);
    EXPECT_EQ(f.connections, (std::vector<bool>{true, false}));

    // start after stop opens at once, and stop cancels the stream that is open.
    f.client->start();
    EXPECT_EQ(f.http->openCount(), 2u);
    f.client->stop();
    EXPECT_TRUE(f.http->latest().cancelled);
}

TEST(SSEClient, ReleasedClientCancelsItsReconnection)
{
    StreamFixture f;
    f.http->answer(503);
    // The fixture's reference is dropped while the 503's retry is pending; running the scheduler
    // afterwards opens nothing.
    f.client.reset();
    f.time->runAll();
    EXPECT_EQ(f.http->openCount(), 1u);
}

TEST(SSEClient, ALineThatNeverEndsIsDroppedLikeAConnection)
{
    StreamFixture f;
    ASSERT_TRUE(f.http->answer(200));
    test::LogTail log;
    f.http->feed("data: before\n\ndata: ");
    const std::string block(16 * 1024, 'x');
    // The loop feeds 16 KiB blocks into an unfinished data value until the bytes fed pass
    // kLimitBytes. At that point the stream is cancelled, reported lost and logged once, and only
    // the complete "before" event is delivered.
    for (size_t fed = 0; fed <= SSEParser::kLimitBytes; fed += block.size()) f.http->feed(block);

    EXPECT_TRUE(f.http->latest().cancelled);
    EXPECT_EQ(f.connections, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.events, (std::vector<std::pair<std::string, std::string>>{{"", "before"}}));
    const std::string logged = log.added();
    EXPECT_NE(logged.find("event stream: a line or event passed 32 MiB"), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;

    // Reconnects as after any drop, with a fresh parser.
    f.time->advance(Millis(1000));
    ASSERT_EQ(f.http->openCount(), 2u);
    ASSERT_TRUE(f.http->answer(200));
    f.http->feed("data: after\n\n");
    EXPECT_EQ(f.events.back(), (std::pair<std::string, std::string>{"", "after"}));
}
