// A call application found through the sound server by its program's name.
#include "capture/CallDetector.h"
#include "platform/pulse/PulseTestKit.h"
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace norvex;
using namespace norvex::test;

TEST(CallDetectorIntegration, ARecorderNamedZoomIsAZoomCall)
{
    NORVEX_REQUIRE(requirePulseAudio);
    // A copy, not a link: the sound server names the program by the file the process runs.
    const std::filesystem::path folder = testHome() + "/call-apps";
    std::filesystem::create_directories(folder);
    const std::filesystem::path zoom = folder / "zoom";
    std::filesystem::copy_file(NORVEX_TEST_RECORDER, zoom, std::filesystem::copy_options::overwrite_existing);
    BackgroundProcess call(zoom.string());
    ASSERT_GT(call.pid(), 0);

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
