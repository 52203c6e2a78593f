/*
 * Runs SSEClient against a live FakeSite through QtEventStreamClient, with callbacks delivered on
 * a MainQueue. Each test queues scripted replies for the events path with site.reply, then starts
 * the client. It then polls with FakeSite::waitUntil for the recorded events, connection reports
 * or isDone. The fixture appends every onEvent pair and onConnection flag to vectors, and the
 * tests compare these with exact sequences. TearDown stops the client so it does not reconnect
 * after a test's checks have finished.
 */
#include "platform/net/qt/QtEventStreamClient.h"
#include "site/SSEClient.h"
#include "support/FakeSite.h"
#include "util/ThreadScheduler.h"

#include <gtest/gtest.h>

using namespace norvex;
using test::FakeSite;
using Reply = FakeSite::Reply;

namespace {

// Every reply, request lookup and push is keyed by this path, and the client is built on origin
// plus this path.
const std::string kEvents = "/api/live/abcdefghijklmnopqrst/events";

class SSEClientIntegration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty origin leaves nothing to connect to, so the test stops here rather than
        // building a client on a bare path.
        ASSERT_FALSE(site.origin().empty());
        client = std::make_shared<SSEClient>(site.origin() + kEvents, std::make_shared<QtEventStreamClient>(), main);
        client->onEvent = [this](const std::string& name, const std::string& data) { events.emplace_back(name, data); };
        client->onConnection = [this](bool up) { connections.push_back(up); };
    }
    void TearDown() override
    {
        // The null check covers a SetUp that returned at its assertion before the client was made.
        if (client) client->stop();
    }

    FakeSite site;
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<SSEClient> client;
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<bool> connections;
};

}  // namespace

TEST_F(SSEClientIntegration, ReadsAStreamSplitAtEveryByteAndStopsOnNotFound)
{
    const std::string stream =
        ": hello\r\n\r\ndata: {\"turns\":[{\"text\":\"gr\xC3\xBC\xC3\x9F\"}]}\r\n\r\n: keep-alive\n\nevent: "
        "sync\ndata: "
        "{\"patchSeq\":4}\n\n";
    // The first reply sends the stream one byte per read, so CRLF pairs and the two-byte UTF-8
    // characters are cut across reads. When that stream ends the client reconnects and gets the
    // 404, which ends it.
    site.reply("GET", kEvents, Reply::eventsByteByByte(stream));
    site.reply("GET", kEvents, Reply::text(404, "Not found.\n"));
    client->start();

    ASSERT_TRUE(FakeSite::waitUntil([&] { return client->isDone(); }));
    // The two comment lines give no events, and the unnamed event arrives with an empty name.
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{
                          {"", "{\"turns\":[{\"text\":\"gr\xC3\xBC\xC3\x9F\"}]}"}, {"sync", "{\"patchSeq\":4}"}}));
    // The 200 stream reports true and then false when it closes; the 404 reports nothing more.
    EXPECT_EQ(connections, (std::vector<bool>{true, false}));
    const auto requests = site.requests("GET", kEvents);
    ASSERT_EQ(requests.size(), 2u);
    // Both the first request and the reconnection ask only for the event stream and carry no
    // credentials.
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Accept"), "text/event-stream");
        EXPECT_FALSE(request.hasHeader("Authorization"));
        EXPECT_FALSE(request.hasHeader("Cookie"));
    }
}

TEST_F(SSEClientIntegration, RetriesAfterUnavailableAndDroppedStreams)
{
    // The 503 reports false. The short stream delivers "first" and closes, reporting true then
    // false. The held-open stream reports true, which gives the expected connections of false,
    // true, false, true.
    site.reply("GET", kEvents, Reply::text(503, "<html>busy</html>", "text/html"));
    site.reply("GET", kEvents, Reply::events({"data: first\n\n"}));
    Reply live = Reply::events({"data: {\"turns\":[]}\n\n"}, true);
    live.keepAliveEvery = std::chrono::milliseconds(50);
    site.reply("GET", kEvents, live);
    client->start();

    // The two events are "first" from the short stream and the turns object from the held-open
    // one.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(connections, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(site.requests("GET", kEvents).size(), 3u);

    // A finished session ends the stream for good, even when the site then closes it.
    site.push(kEvents, "data: {\"finished\":true}\n\n");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return client->isDone(); }));
    // The site closes its side only after the client is done, so a reconnection here would show up
    // as a fourth request or a new connection report.
    site.endStreams(kEvents);
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.openStreamCount(kEvents) == 0; }));
    // The finished object is the third event; it is delivered like any other before the client
    // stops.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(connections, (std::vector<bool>{false, true, false, true}));
}

TEST_F(SSEClientIntegration, TheOwnerMayRestartFromInsideItsCallbacks)
{
    site.reply("GET", kEvents, Reply::events({"data: one\n\n", "data: two\n\n"}, true));
    // Restarting from within onConnection drops the first connection before any event. The second
    // connection's "one" triggers a restart from within onEvent, and the third connection delivers
    // "one" and "two". This gives three requests and three true reports, with no false report for
    // a restart.
    client->onConnection = [this](bool up) {
        connections.push_back(up);
        if (connections.size() == 1) client->restart();
    };
    client->onEvent = [this](const std::string& name, const std::string& data) {
        events.emplace_back(name, data);
        if (events.size() == 1) client->restart();
    };
    client->start();
    // The first connection is dropped at its answer, the second after its first event.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return events.size() == 3; })) << events.size() << " events";
    EXPECT_EQ(site.requests("GET", kEvents).size(), 3u);
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"", "one"}, {"", "one"}, {"", "two"}}));
    EXPECT_EQ(connections, (std::vector<bool>{true, true, true}));
}
