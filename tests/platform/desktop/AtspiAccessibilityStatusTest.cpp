#include "platform/desktop/linux/AtspiAccessibilityStatus.h"
#include "support/FakeDesktop.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <gtest/gtest.h>

#include <vector>

using namespace norvex;
using namespace norvex::test;

namespace {

class AtspiAccessibilityStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = requireFakeDesktop();
        if (!desktop) GTEST_SKIP();
        service = desktop->accessibility();
        service->enabled = true;
        service->reads = 0;
        status.onChange = [this](bool on) { changes.push_back(on); };
    }
    void TearDown() override
    {
        if (!service) return;
        service->releaseAnswers();
        service->publish();  // for the other cases of this program, if one took it away
    }
    // Returns once the status service has handled everything this program sent it so far: it
    // handles one call after the other.
    static void throughTheService()
    {
        QDBusMessage question =
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
        question << QString("org.a11y.Status") << QString("ScreenReaderEnabled");
        const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(question);
        runEventsUntil([&call] { return call.isFinished(); });
    }

    FakeDesktop* desktop = nullptr;
    FakeAccessibilityStatus* service = nullptr;
    AtspiAccessibilityStatus status;
    std::vector<bool> changes;
};

}  // namespace

// A slow accessibility bus holds up no caller: each gets the last answer at once, one question is
// on its way at a time, and its answer is taken when it comes.
TEST_F(AtspiAccessibilityStatusTest, ASlowBusHoldsUpNoOne)
{
    service->holdAnswers();
    for (int ask = 0; ask < 3; ++ask) EXPECT_FALSE(status.enabled()) << "nothing known yet";
    ASSERT_TRUE(runEventsUntil([this] { return service->reads == 1; })) << "the question reached the bus";
    EXPECT_TRUE(changes.empty());
    service->releaseAnswers();
    ASSERT_TRUE(runEventsUntil([this] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(status.enabled());
    throughTheService();
    EXPECT_EQ(service->reads, 2) << "one question while the bus was slow, one after";
}

// A session whose accessibility bus is gone has its accessibility off.
TEST_F(AtspiAccessibilityStatusTest, WithoutTheServiceAccessibilityIsOff)
{
    ASSERT_TRUE(runEventsUntil([this] {
        status.enabled();
        return !changes.empty();
    }));
    service->withdraw();
    EXPECT_TRUE(runEventsUntil([this] {
        status.enabled();
        return changes.size() == 2;
    }));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(status.enabled());
}
