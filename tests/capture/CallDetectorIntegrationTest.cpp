// A call application found through the sound server by its program's name.
#include "capture/CallDetector.h"
#include "platform/pulse/PulseTestKit.h"
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

TEST(CallDetectorIntegration, TheTestWindowNamedZoomIsAZoomCall)
{
    NORVEX_REQUIRE(requirePulseAudio);
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    TestWindow::Options options;
    options.display = display.name();
    options.title = "Zoom Meeting";
    options.record = true;
    options.binaryName = "zoom";
    TestWindow zoom(options);
    ASSERT_TRUE(zoom.ok()) << zoom.error();

    PulseTestConnection pulse;
    PulseCaptureClients clients(pulse.connection);
    CallDetector::Scan scan;
    EXPECT_TRUE(waitUntil([&] {
        scan = CallDetector::scan(clients);
        return scan.call.has_value();
    }));
    EXPECT_EQ(scan.call, (CallDetector::Call{"Zoom", "us.zoom.xos"}));
    EXPECT_NE(std::find(scan.usingInput.begin(), scan.usingInput.end(), "us.zoom.xos"), scan.usingInput.end());
}
