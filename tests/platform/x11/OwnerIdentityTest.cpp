// A call application's recording stream and its window carry one identity, through the one alias
// table both backends read.
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "platform/pulse/linux/PulseConnection.h"
#include "platform/x11/linux/XcbWindowServer.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"
#include "util/SerialQueue.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

TEST(OwnerIdentityTest, ARecordingWindowCopiedAsZoomIsZoomToBothBackends)
{
    NORVEX_REQUIRE(requirePulseAudio);
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    // The window records audio and runs under the binary name that the shared alias table maps.
    auto options = TestWindow::on(display.name(), "Zoom Meeting");
    options.record = true;
    options.binaryName = "zoom";
    TestWindow window(options);
    ASSERT_TRUE(window.ok()) << window.error();

    // The connection gets its own retry queue, as PulseTestConnection does.
    auto connection = PulseConnection::create(std::make_shared<SerialQueue>("norvex.pulse-retry"));
    PulseCaptureClients clients(connection);
    std::optional<std::string> recordingId;
    // Polls until the window process's recording stream shows among the capture clients; a failed
    // query counts as no clients.
    ASSERT_TRUE(runEventsUntil([&] {
        for (const auto& client : clients.captureClients().value_or(std::vector<CaptureClient>{})) {
            if (client.processId == window.pid()) recordingId = client.bundleId;
        }
        return recordingId.has_value();
    })) << "the window's recording stream never showed";
    // The alias table gives this id, not the bare executable name.
    EXPECT_EQ(recordingId, std::string("us.zoom.xos"));

    XcbWindowServer server(display.name());
    const auto windows = server.windows();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const WindowInfo& info) { return info.id == window.windowId(); });
    ASSERT_NE(found, windows.end());
    // The X11 backend must report, as the window's owner, the same id that the PulseAudio backend
    // gave its stream.
    EXPECT_EQ(found->ownerBundleId, recordingId);
}
