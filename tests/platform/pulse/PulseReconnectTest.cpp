#include "PulseTestKit.h"
#include "audio/MicInput.h"
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "platform/pulse/linux/PulseDeviceEvents.h"
#include "platform/pulse/linux/PulseMicrophoneCapture.h"
#include "platform/pulse/linux/PulseVoiceOutput.h"
#include "support/AudioTestKit.h"
#include "support/LogFileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>

using namespace norvex;
using namespace norvex::test;

namespace {

// A sound server of this test's own, so that it can be stopped and started again.
class PrivateServer {
public:
    explicit PrivateServer(bool withSink = true) : folder_(testHome() + "/private-pulse")
    {
        runCommand("mkdir -p " + folder_ + "/runtime " + folder_ + "/state " + folder_ + "/home");
        std::ofstream config(folder_ + "/default.pa");
        config << "load-module module-native-protocol-unix socket=" << socket() << " auth-anonymous=1\n";
        // A microphone over the sink's monitor: a monitor alone is no microphone.
        if (withSink) {
            config << "load-module module-null-sink sink_name=spare\n"
                   << "load-module module-remap-source master=spare.monitor source_name=spare_mic\n";
        }
    }
    ~PrivateServer() { stop(); }

    std::string socket() const { return folder_ + "/native"; }

    bool start()
    {
        const auto started = runCommand("HOME=" + folder_ + "/home PULSE_RUNTIME_PATH=" + folder_ +
                                        "/runtime PULSE_STATE_PATH=" + folder_ + "/state pulseaudio -n -F " + folder_ +
                                        "/default.pa --daemonize=no --exit-idle-time=-1 --disallow-exit "
                                        "--use-pid-file=no --system=no --log-target=file:" +
                                        folder_ + "/log >/dev/null 2>&1 & echo $!");
        pid_ = std::atoi(started.output.c_str());
        return waitUntil([this]() {
            return runCommand("PULSE_SERVER=unix:" + socket() + " pactl info >/dev/null 2>&1").status == 0;
        });
    }
    bool stop()
    {
        if (pid_ <= 0) return true;
        const std::string pid = std::to_string(pid_);
        runCommand("kill " + pid);
        pid_ = 0;
        return waitUntil([pid]() { return runCommand("kill -0 " + pid + " 2>/dev/null").status != 0; });
    }

private:
    std::string folder_;
    int pid_ = 0;
};

// Points this test process at another server while it lives.
class ServerAddress {
public:
    explicit ServerAddress(const std::string& address)
    {
        if (const char* old = std::getenv("PULSE_SERVER")) old_ = old;
        setenv("PULSE_SERVER", address.c_str(), 1);
    }
    ~ServerAddress() { setenv("PULSE_SERVER", old_.c_str(), 1); }

private:
    std::string old_;
};

}  // namespace

TEST(PulseReconnectTest, CaptureStartsAgainAfterTheServerCameBack)
{
    NORVEX_REQUIRE(requirePulseAudio);
    PrivateServer server;
    ASSERT_TRUE(server.start());
    ServerAddress address("unix:" + server.socket());
    PulseTestConnection pulse;
    PulseDeviceEvents events(pulse.connection);
    std::atomic<int> changes{0};
    events.watch([&changes]() { ++changes; });

    SampleLog heard;
    auto capture = [&]() {
        auto mic = std::make_unique<MicInput>(std::make_unique<PulseMicrophoneCapture>(pulse.connection));
        mic->start([&heard](std::vector<float> samples) { heard.add(samples); });
        return mic;
    };
    auto mic = capture();
    ASSERT_TRUE(waitUntil([&heard]() { return heard.size() > 2400; }));

    // Losing the server counts as a device change; a start meanwhile fails with the reason.
    ASSERT_TRUE(server.stop());
    EXPECT_TRUE(waitUntil([&changes]() { return changes.load() >= 1; }));
    mic->stop();
    mic.reset();
    try {
        capture();
        ADD_FAILURE() << "started without a server";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("PulseAudio"), std::string::npos) << error.what();
    }

    // Back again: the connection returns by itself, and a new capture runs.
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitUntil([&changes]() { return changes.load() >= 2; }));
    const std::size_t before = heard.size();
    mic = capture();
    EXPECT_TRUE(waitUntil([&heard, before]() { return heard.size() > before + 2400; }));
    mic->stop();
    const std::string log = logFileText();
    EXPECT_NE(log.find("audio: lost the connection to PulseAudio ("), std::string::npos);
    EXPECT_NE(log.find("audio: connected to PulseAudio again"), std::string::npos);
}

// The call watch must not take a server it cannot ask for one where nobody records: that would end
// the recording of a call that goes on.
TEST(PulseReconnectTest, TheRecordersOfAServerThatIsAwayAreUnknownRatherThanNone)
{
    NORVEX_REQUIRE(requirePulseAudio);
    PrivateServer server;
    ASSERT_TRUE(server.start());
    ServerAddress address("unix:" + server.socket());
    PulseTestConnection pulse;
    PulseCaptureClients clients(pulse.connection);

    const auto nobody = clients.captureClients();
    ASSERT_TRUE(nobody.has_value()) << "a server that answers";
    EXPECT_TRUE(nobody->empty()) << "nobody records on this server";

    ASSERT_TRUE(server.stop());
    EXPECT_FALSE(clients.captureClients().has_value()) << "a server that is away";

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitUntil([&clients]() { return clients.captureClients().has_value(); }));
}

// A playback stream the server refuses is start()'s error, not a change of the output: reporting it
// as one would make the voice player retry at once, and again, for as long as nothing can play.
TEST(PulseReconnectTest, AnOutputThatCannotStartReportsNoChange)
{
    NORVEX_REQUIRE(requirePulseAudio);
    PrivateServer server(false);
    ASSERT_TRUE(server.start());
    ServerAddress address("unix:" + server.socket());
    PulseTestConnection pulse;
    PulseVoiceOutput output(pulse.connection);
    std::atomic<int> changes{0};
    output.setOnConfigurationChange([&changes]() { ++changes; });
    output.attach(AudioFormat{24000, 1, SampleType::Float32, false, false},
                  [](float* out, int frameCount) { std::fill(out, out + frameCount, 0.0f); });

    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto failure = output.start();
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find("could not play through PulseAudio"), std::string::npos) << *failure;
        EXPECT_FALSE(output.isRunning());
    }
    EXPECT_EQ(changes.load(), 0);
}
