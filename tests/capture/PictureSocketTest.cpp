/*
 * Tests the picture socket by itself against a fake WebSocket factory, a manual scheduler and
 * virtual time. A send opens the socket on demand and holds pictures until it opens. A close from
 * the site, a failed open or a failed send counts as one loss: it is reported through onLost and
 * starts a wait of kRetryDelay. Reports from a socket already replaced are ignored. An explicit
 * close keeps the connection alive after its owner is gone.
 */
#include "capture/PictureSocket.h"
#include "support/FakeWebSocket.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"
#include "support/TestToken.h"

#include <gtest/gtest.h>

using namespace norvex;
using norvex::test::kToken;
using test::FakeWebSocket;

namespace {

const std::string kUrl = "wss://site.example/api/live/" + kToken + "/screen";
const std::string kLossLine = "key screens: the picture socket closed (";

size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    // The next search starts one past each hit, so overlapping occurrences are counted too.
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++found;
    return found;
}

struct SocketFixture : ::testing::Test {
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> queue = std::make_shared<test::ManualScheduler>(time, "norvex.screens");
    std::shared_ptr<test::FakeWebSocketFactory> factory = std::make_shared<test::FakeWebSocketFactory>();
    // Declared after time, queue and factory because deps() reads them during construction.
    // Members initialise in declaration order, so moving it above them would hand it null
    // pointers.
    std::shared_ptr<PictureSocket> socket = std::make_shared<PictureSocket>(kUrl, kToken, deps());
    int losses = 0;
    test::LogTail log;

    PictureSocket::Dependencies deps() { return {factory, queue, time}; }

    SocketFixture()
    {
        // Every loss is counted so a test can check it was reported exactly once.
        socket->onLost = [this] { ++losses; };
    }

    void opens()
    {
        factory->latest().callbacks.onOpen();
        // runUntilIdle lets the work scheduled by the open run before the test looks at what was
        // sent.
        time->runUntilIdle();
    }
    std::vector<FakeWebSocket::Sent> sent() const { return factory->latest().sent; }
};

TEST_F(SocketFixture, TheFirstPictureOpensTheSocketAndGoesOutWhenItIsOpen)
{
    socket->send("one");
    ASSERT_EQ(factory->records.size(), 1u);
    EXPECT_EQ(factory->latest().url, kUrl);
    EXPECT_TRUE(sent().empty());
    socket->send("two");
    opens();
    // Both pictures sent before the open go out in their order once it opens.
    EXPECT_EQ(sent(), (std::vector<FakeWebSocket::Sent>{{false, "one"}, {false, "two"}}));
    socket->send("three");
    EXPECT_EQ(sent().size(), 3u);
    // Later sends reuse the open socket instead of making another.
    EXPECT_EQ(factory->records.size(), 1u);
}

TEST_F(SocketFixture, ALossWaitsThirtySecondsAndIsLoggedOnceWithoutTheToken)
{
    socket->send("one");
    opens();
    factory->closeFromSite(4000, "session " + kToken + " is over");
    time->runUntilIdle();
    EXPECT_EQ(losses, 1);
    EXPECT_TRUE(factory->latest().destroyed);
    EXPECT_TRUE(socket->waiting());
    // The wait ends exactly at kRetryDelay, not a millisecond earlier.
    time->advance(PictureSocket::kRetryDelay - Millis(1));
    EXPECT_TRUE(socket->waiting());
    time->advance(Millis(1));
    EXPECT_FALSE(socket->waiting());

    // A socket that never opened is a loss too, and a second loss says nothing.
    socket->send("two");
    ASSERT_EQ(factory->records.size(), 2u);
    factory->closeFromSite(0, "", "Host not found");
    time->runUntilIdle();
    EXPECT_EQ(losses, 2);

    const std::string added = log.added();
    EXPECT_NE(added.find(kLossLine + "session … is over); trying again every 30 s. The audio is not affected.\n"),
              std::string::npos)
        << added;
    EXPECT_EQ(count(added, kLossLine), 1u);
    // The token in the close reason is replaced by an ellipsis and appears nowhere in the log.
    EXPECT_EQ(added.find(kToken), std::string::npos);
}

TEST_F(SocketFixture, AFailedSendOnALiveSocketIsALoss)
{
    socket->send("one");
    opens();
    // complete(false) fails the pending send on a socket that is already open.
    factory->complete(false);
    time->runUntilIdle();
    EXPECT_EQ(losses, 1);
    EXPECT_NE(log.added().find(kLossLine + "the picture could not be sent)"), std::string::npos);
    // The site's close of that socket comes too late to count again.
    factory->closeFromSite(1011, "late");
    time->runUntilIdle();
    EXPECT_EQ(losses, 1);
}

TEST_F(SocketFixture, ACloseFromAReplacedSocketChangesNothing)
{
    socket->send("one");
    opens();
    auto first = factory->records.back();
    factory->closeFromSite(1001, "gone");
    time->advance(PictureSocket::kRetryDelay);
    socket->send("two");
    ASSERT_EQ(factory->records.size(), 2u);
    // A late report from the first socket, as a stale callback would bring it.
    first->callbacks.onClosed(WebSocketClosed{1006, "stale", ""});
    time->runUntilIdle();
    EXPECT_EQ(losses, 1);
    // The stale close neither counts as a loss nor starts a new wait.
    EXPECT_FALSE(socket->waiting());
}

TEST_F(SocketFixture, CloseEndsNormallyAndOutlivesItsOwnerUntilTheSiteAnswers)
{
    socket->send("one");
    opens();
    socket->close();
    // The second close sends nothing more: only one normal close with code 1000 goes out.
    socket->close();
    auto record = factory->records.back();
    EXPECT_EQ(record->closeCodes, std::vector<int>{1000});
    socket.reset();
    time->runUntilIdle();
    // The fake connection stays alive after its owner is gone, until the site's close arrives.
    EXPECT_FALSE(record->destroyed);
    factory->closeFromSite(1000, "");
    time->runUntilIdle();
    EXPECT_TRUE(record->destroyed);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(log.added(), "");
}

TEST_F(SocketFixture, ASiteThatNeverAnswersTheCloseIsLetGo)
{
    socket->send("one");
    opens();
    socket->close();
    auto record = factory->records.back();
    socket.reset();
    // Running every pending task and timer lets go of the connection even without the site's
    // close.
    time->runAll();
    EXPECT_TRUE(record->destroyed);
}

}  // namespace
