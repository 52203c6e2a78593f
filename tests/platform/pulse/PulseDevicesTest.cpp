/*
 * Exercises the PulseAudio device layer against a running sound server: the capture-client
 * listing, notices of a default-sink change, and the device list together with this process's
 * identity. Each fixture test gets its own PulseTestConnection, and the fixture builds
 * PulseAudioDevices from that connection. The tests poll with waitUntil because the server reports
 * streams and changes asynchronously. They launch separate recorder processes so that there are
 * foreign streams to list.
 */
#include "PulseTestKit.h"
#include "audio/CallTap.h"
#include "audio/VoicePlayer.h"
#include "platform/pulse/linux/PulseAudioDevices.h"
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "platform/pulse/linux/PulseDeviceEvents.h"
#include "platform/pulse/linux/PulseMicrophoneCapture.h"

#include <gtest/gtest.h>

#include <atomic>

#include <unistd.h>

using namespace norvex;
using namespace norvex::test;

namespace {

// devices is initialised from pulse.connection, and members initialise in declaration order, so
// pulse must stay declared first.
struct PulseDevicesFixture : ::testing::Test {
    PulseTestConnection pulse;
    PulseAudioDevices devices{pulse.connection};
};

// True if any client carries the given process id; an empty list gives false.
bool listed(const std::vector<CaptureClient>& clients, int pid)
{
    return std::any_of(clients.begin(), clients.end(),
                       [pid](const CaptureClient& client) { return client.processId == pid; });
}

}  // namespace

TEST_F(PulseDevicesFixture, ListsOtherRunningRecordersWithTheirIds)
{
    NORVEX_REQUIRE(requirePulseAudio);
    PulseCaptureClients clients(pulse.connection);
    const std::string recorder = std::string(NORVEX_TEST_RECORDER);
    // PULSE_PROP sets the stream's application id, and the test later expects that id back as the
    // client's bundleId.
    BackgroundProcess running("PULSE_PROP='application.id=org.example.Meeting' " + recorder);
    BackgroundProcess corked("PULSE_PROP='application.id=org.example.Paused' " + recorder + " --corked");
    // Our own microphone recording is never listed.
    PulseMicrophoneCapture own(pulse.connection);
    const AudioFormat format = own.inputFormat();
    // start returns nullopt when it succeeds, which the assertion requires; the callback throws
    // the audio away.
    ASSERT_EQ(own.start(format, 2400, [](const AudioBufferView&, CaptureTimeNs) {}), std::nullopt);

    std::vector<CaptureClient> seen;
    ASSERT_TRUE(waitUntil([&]() {
        // A failed query counts as an empty list, so polling goes on instead of stopping on one
        // failed answer.
        seen = clients.captureClients().value_or(std::vector<CaptureClient>{});
        return listed(seen, running.pid());
    }));
    // waitUntil returned true only once seen held this pid, so find_if lands on an element here.
    const auto found = std::find_if(seen.begin(), seen.end(),
                                    [&](const CaptureClient& client) { return client.processId == running.pid(); });
    EXPECT_EQ(found->bundleId, "org.example.Meeting");
    // Give the paused one the same chance to show up before saying it does not.
    const std::string corkedId = "application.process.id = \"" + std::to_string(corked.pid()) + "\"";
    ASSERT_TRUE(waitUntil(
        [&]() { return runCommand("pactl list source-outputs").output.find(corkedId) != std::string::npos; }));
    const auto again = clients.captureClients();
    ASSERT_TRUE(again);
    // Both the corked recorder and this test process's own recording must be left out.
    EXPECT_FALSE(listed(*again, corked.pid()));
    EXPECT_FALSE(listed(*again, static_cast<int>(getpid())));
    own.stop();
}

TEST_F(PulseDevicesFixture, ReportsAChangeOfTheDefaultSink)
{
    NORVEX_REQUIRE(requirePulseAudio);
    PulseDeviceEvents events(pulse.connection);
    std::atomic<int> changes{0};
    // The counter is atomic so that the watch callback and the polling loop can both touch it
    // without a lock.
    events.watch([&changes]() { ++changes; });
    const auto loaded = runCommand("pactl load-module module-null-sink sink_name=events_probe");
    ASSERT_EQ(loaded.status, 0);
    ASSERT_EQ(runCommand("pactl set-default-sink events_probe").status, 0);
    const bool arrived = waitUntil([&changes]() { return changes.load() > 0; });
    // The default is restored and the probe module unloaded before anything is checked, so a
    // failed expectation does not leave the probe sink as the default; loaded.output holds the
    // module index that pactl printed.
    runCommand("pactl set-default-sink speaker");
    runCommand("pactl unload-module " + loaded.output);
    EXPECT_TRUE(arrived);
    // Setting it back is a change too.
    EXPECT_TRUE(waitUntil([&changes]() { return changes.load() > 1; }));
}

TEST_F(PulseDevicesFixture, KnowsThisProcessAndTheDevices)
{
    NORVEX_REQUIRE(requirePulseAudio);
    EXPECT_EQ(VoicePlayer::ownProcess(devices), static_cast<int>(getpid()));
    const auto list = devices.devices();
    ASSERT_TRUE(list.has_value());
    // Both devices of the test environment must be listed, each with its two fields equal to the
    // device name.
    EXPECT_NE(std::find(list->begin(), list->end(), AudioDevice{"speaker", "speaker"}), list->end());
    EXPECT_NE(std::find(list->begin(), list->end(), AudioDevice{"virtual_mic", "virtual_mic"}), list->end());
    EXPECT_FALSE(VoicePlayer::virtualMicInstalled(devices));
    // A null sink has no bus: not headphones.
    EXPECT_FALSE(CallTap::outputIsHeadphones(devices));
}
