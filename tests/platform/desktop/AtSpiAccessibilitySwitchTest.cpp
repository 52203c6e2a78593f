/*
 * Switches the fake desktop's accessibility from off to on through AtSpiAccessibilitySwitch. The
 * answer arrives later through the callback, enables the interface and leaves the screen reader
 * flag off. Without a fake desktop the test returns at once.
 */
#include "platform/desktop/linux/AtSpiAccessibilitySwitch.h"
#include "support/FakeDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

using namespace norvex;
using namespace norvex::test;

TEST(AtSpiAccessibilitySwitch, SwitchesTheDesktopsAccessibilityOn)
{
    FakeDesktop* desktop = requireFakeDesktop();
    if (!desktop) return;
    FakeAccessibilityStatus* status = desktop->accessibility();
    status->enabled = false;
    AtSpiAccessibilitySwitch accessibility;
    std::optional<bool> accepted;
    accessibility.turnOn([&accepted](bool ok) { accepted = ok; });
    EXPECT_FALSE(accepted) << "the answer comes later";
    ASSERT_TRUE(runEventsUntil([&accepted] { return accepted.has_value(); }));
    EXPECT_TRUE(*accepted);
    EXPECT_TRUE(status->enabled);
    EXPECT_FALSE(status->screenReaderEnabled) << "only the interface, no screen reader";
}
