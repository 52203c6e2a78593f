/*
 * Tests FreedesktopNotifications against a fake notification server on the fake desktop's session
 * bus. Each test posts and removes notifications under the app's own identifiers, then checks two
 * things: what the server recorded (posted, showing, closed) and what the center reported through
 * onAction and onAvailability. SetUp publishes the server with its capabilities and clears its
 * records before starting a center, so positions like posted()[0] refer to the current test. The
 * center talks to the server asynchronously, so checks wait with runEventsUntil. settle makes a
 * bus round trip so that signals the server already sent are queued before an assertion.
 */
#include "platform/desktop/linux/FreedesktopNotifications.h"
#include "support/FakeDesktop.h"
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace norvex;
using namespace norvex::test;

namespace {

using Posted = FakeNotificationServer::Posted;

// Shaped like a notification asking the user to decide: one button and expires false, which the
// first test expects to reach the server as an expire timeout of 0.
Notification decision(std::string title)
{
    Notification made;
    made.title = std::move(title);
    made.body = "Choose within 30 seconds.";
    made.actions = {{"cancel", "Cancel and delete"}};
    made.expires = false;
    return made;
}

// A notification center on the fake desktop's server, started afresh for each test.
class Notifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = requireFakeDesktop();
        // Without a fake desktop the test is skipped rather than failed; server and center then
        // stay null.
        if (!desktop) GTEST_SKIP();
        server = desktop->notifications();
        // Capabilities are set before publishing and before the center starts.
        // TextAndButtonsFollowTheServersCapabilities changes them per case and starts a new center
        // each time.
        server->setCapabilities({"actions", "body", "body-markup"});
        server->publish();
        // Clearing after publishing drops records left on the shared server by earlier tests.
        server->clear();
        center = startCenter();
    }

    std::unique_ptr<FreedesktopNotifications> startCenter()
    {
        auto made = std::make_unique<FreedesktopNotifications>();
        // Both callbacks capture this, so a center must not outlive the fixture. They only append,
        // so tests can compare the whole call history in order.
        made->onAction = [this](const std::string& identifier, const std::string& action) {
            actions.emplace_back(identifier, action);
        };
        made->onAvailability = [this](bool available) { availability.push_back(available); };
        // The handlers are set before start so that a report made while starting is not missed.
        made->start();
        return made;
    }

    bool postedCount(size_t count)
    {
        // Waits for at least count entries, so an extra post does not make it fail; false means
        // the wait ran out.
        return runEventsUntil([&] { return server->posted().size() >= count; });
    }
    bool closedCount(size_t count)
    {
        return runEventsUntil([&] { return server->closed().size() >= count; });
    }
    // Lets the center take in what the server sent so far: a round trip to the server, after which
    // its earlier signals wait in this thread's event queue.
    void settle()
    {
        QDBusMessage question =
            QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                           "org.freedesktop.Notifications", "GetCapabilities");
        // A blocking call whose reply follows any signals the server sent earlier on the same
        // connection. After processEvents, those signals have been handled.
        QDBusConnection::sessionBus().call(question);
        QCoreApplication::processEvents();
    }

    FakeDesktop* desktop = nullptr;
    FakeNotificationServer* server = nullptr;
    std::unique_ptr<FreedesktopNotifications> center;
    std::vector<std::pair<std::string, std::string>> actions;
    std::vector<bool> availability;
};

}  // namespace

TEST_F(Notifications, OneIdentifierKeepsOneServerIdAndRemovalClosesIt)
{
    center->post("callStart", decision("Recording the Zoom call"));
    ASSERT_TRUE(postedCount(1));
    const Posted first = server->posted()[0];
    // A first post for an identifier replaces nothing (0); the second post under the same
    // identifier must carry the first post's server id.
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.title, "Recording the Zoom call");
    EXPECT_EQ(first.actions, QStringList({"cancel", "Cancel and delete"}));
    EXPECT_EQ(first.expireTimeoutMs, 0) << "a decision stays until the app removes it";
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "norvex-audio");
    // Exactly one report, true, because the server was published before the center started.
    EXPECT_EQ(availability, std::vector<bool>{true});

    center->post("callStart", decision("Recording the Teams call"));
    ASSERT_TRUE(postedCount(2));
    EXPECT_EQ(server->posted()[1].replacesId, first.id);
    // Replacing keeps a single notification showing under the first id instead of adding a second.
    EXPECT_EQ(server->showing().count(first.id), 1u);

    center->remove("callStart");
    ASSERT_TRUE(closedCount(1));
    EXPECT_EQ(server->closed(), std::vector<uint>{first.id});
}

// Posting and removing are asynchronous: what is asked before the server's id arrives waits for it.
TEST_F(Notifications, WorkAskedBeforeTheIdArrivesWaitsForIt)
{
    // No events run between these four calls, so the center holds no server id yet. The remove and
    // the second botJoined post must wait for the answers to the posts before them.
    center->post("callEnd", decision("Call ended"));
    center->remove("callEnd");
    center->post("botJoined", decision("Your meeting bot joined this call"));
    center->post("botJoined", decision("Your meeting bot joined this call (again)"));
    ASSERT_TRUE(closedCount(1));
    ASSERT_TRUE(postedCount(3));

    const std::vector<Posted> posted = server->posted();
    const auto byTitle = [&](const QString& title) {
        for (const Posted& p : posted) {
            if (p.title == title) return p;
        }
        // Returns an empty Posted when no title matches, so the comparisons below fail instead of
        // reading past the end.
        return Posted{};
    };
    const Posted callEnd = byTitle("Call ended");
    EXPECT_EQ(server->closed(), std::vector<uint>{callEnd.id});
    const Posted joined = byTitle("Your meeting bot joined this call");
    const Posted again = byTitle("Your meeting bot joined this call (again)");
    EXPECT_EQ(again.replacesId, joined.id);
    // The repost came back with the same id, so the server replaced the notification rather than
    // adding one.
    EXPECT_EQ(again.id, joined.id);
}

TEST_F(Notifications, ActionsCountOnlyFromTheServerAndForIdsStillHeld)
{
    center->post("botAlready", decision("Your meeting bot is already recording"));
    center->post("callStart", decision("Recording the Zoom call"));
    ASSERT_TRUE(postedCount(2));
    const uint botAlready = server->posted()[0].id;
    // Ids are taken by position, relying on the server recording the two posts in the order they
    // were made.
    const uint callStart = server->posted()[1].id;

    // Another program on the bus sends the same signal, broadcast and aimed at us.
    sendActionFromAnotherProgram(*desktop, botAlready, "continue");

    // The server itself, for an id it never gave us, and for one we no longer hold.
    server->invokeAction(9999, "continue");
    center->remove("callStart");
    ASSERT_TRUE(closedCount(1));
    // remove released callStart's id, so this action from the server must be ignored.
    server->invokeAction(callStart, "cancel");

    server->invokeAction(botAlready, "default");
    // Waiting for the first action and then settling gives any wrongly accepted earlier action
    // time to arrive before the exact comparison.
    ASSERT_TRUE(runEventsUntil([&] { return !actions.empty(); }));
    settle();
    const std::vector<std::pair<std::string, std::string>> expected = {{"botAlready", "default"}};
    EXPECT_EQ(actions, expected);
}

TEST_F(Notifications, ANotificationTheUserClosedIsForgotten)
{
    center->post("callEnd", decision("Call ended"));
    ASSERT_TRUE(postedCount(1));
    // The server's answer reached the center before the person closes it, as with a real server,
    // which answers before it shows.
    settle();
    const uint id = server->posted()[0].id;
    // dismiss closes the notification as the user would; the center must then treat the identifier
    // as gone.
    server->dismiss(id);
    settle();
    // An action for the forgotten id must not reach onAction.
    server->invokeAction(id, "keep");
    center->post("callEnd", decision("Call ended"));
    ASSERT_TRUE(postedCount(2));
    settle();
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(server->posted()[1].replacesId, 0u) << "a closed notification's id is not reused";
}

TEST_F(Notifications, TextAndButtonsFollowTheServersCapabilities)
{
    Notification clickable = decision("Your meeting bot is already recording");
    clickable.body = "Bob's <b>bot</b> & you";
    clickable.actions = {{"continue", "Continue"}};
    clickable.clickable = true;
    const QString escaped = "Bob's &lt;b&gt;bot&lt;/b&gt; &amp; you";
    const QString plain = "Bob's <b>bot</b> & you";
    const QStringList buttons = {"continue", "Continue", "default", "Continue"};
    // Per the cases, the body is escaped when the server lists body-markup, body-hyperlinks or
    // body-images, and left as is otherwise. Without "actions" no buttons are sent. With it, a
    // clickable notification gains a "default" action carrying its first button's label.
    const struct {
        QStringList capabilities;
        QString body;
        QStringList actions;
    } cases[] = {
        {{"actions", "body", "body-markup"}, escaped, buttons},
        {{"actions", "body", "body-hyperlinks"}, escaped, buttons},
        {{"body", "body-images"}, escaped, {}},
        {{"actions", "body"}, plain, buttons},
        {{"body"}, plain, {}},
    };
    for (const auto& c : cases) {
        server->setCapabilities(c.capabilities);
        server->clear();
        // A second center beside the fixture's. Only this one posts here, and the server was just
        // cleared, so posted()[0] is its post.
        auto own = startCenter();
        own->post("botAlready", clickable);
        ASSERT_TRUE(postedCount(1));
        const Posted posted = server->posted()[0];
        EXPECT_EQ(posted.body, c.body) << c.capabilities.join(",").toStdString();
        EXPECT_EQ(posted.actions, c.actions) << c.capabilities.join(",").toStdString();
    }
}

TEST_F(Notifications, WithoutAServerNothingIsPostedUntilOneAppears)
{
    // The old center goes first so that the new one starts with no service on the bus.
    center.reset();
    ASSERT_TRUE(server->withdraw());
    const LogTail log;
    availability.clear();
    center = startCenter();
    ASSERT_TRUE(runEventsUntil([&] { return !availability.empty(); }));
    EXPECT_EQ(availability, std::vector<bool>{false});
    center->post("callStart", decision("first"));
    // Both posts are made while no server exists. Only "third" may appear later, so posts made
    // without a server are dropped rather than held, including one with an empty identifier.
    center->post("", decision("second"));

    ASSERT_TRUE(server->publish());
    ASSERT_TRUE(runEventsUntil([&] { return availability.size() == 2; }));
    EXPECT_TRUE(availability[1]);
    center->post("callStart", decision("third"));
    ASSERT_TRUE(postedCount(1));
    EXPECT_EQ(server->posted()[0].title, "third");
    const std::string added = log.added();
    EXPECT_NE(added.find("notifications: no notification service"), std::string::npos) << added;
    // The first and last positions of the prefix match only if it occurs once, so the missing
    // service is logged a single time.
    EXPECT_EQ(added.find("notifications:"), added.rfind("notifications:")) << "logged once: " << added;
}
