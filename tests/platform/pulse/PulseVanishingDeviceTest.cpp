/*
 * Checks that system-audio and microphone capture keep going when the default sink and source they
 * use are unloaded, and that a fresh start then picks up the server's new defaults.
 * TemporaryDefaults loads a null sink and a remapped source over its monitor, and makes them the
 * defaults. The test starts a CallTap and a MicInput on them and waits for samples. It then
 * unloads the modules, waits for a device-change notice, stops both and starts a new pair. The two
 * sample logs and the atomic change counter are the only state shared with the callbacks.
 */
#include "PulseTestKit.h"
#include "audio/CallTap.h"
#include "audio/MicInput.h"
#include "platform/pulse/linux/PulseAudioDevices.h"
#include "platform/pulse/linux/PulseDeviceEvents.h"
#include "platform/pulse/linux/PulseMicrophoneCapture.h"
#include "platform/pulse/linux/PulseSystemCapture.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace norvex;
using namespace norvex::test;

namespace {

// A sink of the test's own made the default output, and a source over its monitor the default
// input (a monitor itself is never taken as a microphone); the shared defaults are put back when
// it goes.
class TemporaryDefaults {
public:
    TemporaryDefaults()
    {
        // pactl load-module prints the new module's index, which is kept so that unload removes
        // exactly this module; an empty output means loading failed.
        sinkModule_ = runCommand("pactl load-module module-null-sink sink_name=vanishing").output;
        sourceModule_ =
            runCommand("pactl load-module module-remap-source master=vanishing.monitor source_name=vanishing_mic")
                .output;
        // ok_ needs both modules and both default changes; the && chain stops at the first
        // failure, so later pactl commands do not run.
        ok_ = !sinkModule_.empty() && !sourceModule_.empty() &&
              runCommand("pactl set-default-sink vanishing").status == 0 &&
              runCommand("pactl set-default-source vanishing_mic").status == 0;
    }
    ~TemporaryDefaults()
    {
        // Runs whether or not ok_ is set, so a partly built state still ends with speaker and
        // virtual_mic as the defaults.
        unload();
        runCommand("pactl set-default-sink speaker");
        runCommand("pactl set-default-source virtual_mic");
    }
    bool ok() const { return ok_; }
    void unload()
    {
        // The remapped source depends on the sink's monitor, so it is unloaded first. Each string
        // is cleared, so a second unload, such as the destructor after the test's own call, runs
        // no command.
        for (std::string* module : {&sourceModule_, &sinkModule_}) {
            if (!module->empty()) runCommand("pactl unload-module " + *module);
            module->clear();
        }
    }

private:
    std::string sinkModule_;
    std::string sourceModule_;
    bool ok_ = false;
};

}  // namespace

TEST(PulseVanishingDeviceTest, CaptureSurvivesItsDevicesGoingAwayAndStartsOnTheNextOnes)
{
    NORVEX_REQUIRE(requirePulseAudio);
    PulseTestConnection pulse;
    PulseAudioDevices devices(pulse.connection);
    PulseDeviceEvents events(pulse.connection);
    auto mainQueue = std::make_shared<SerialQueue>("main");
    auto tapQueue = std::make_shared<SerialQueue>("norvex.tap");
    std::atomic<int> changes{0};
    events.watch([&changes]() { ++changes; });

    SampleLog call;
    SampleLog mic;
    auto startBoth = [&]() {
        // Each call builds a new CallTap and MicInput, so the second start uses new objects
        // instead of the stopped ones.
        auto tap = std::make_shared<CallTap>(std::make_unique<PulseSystemCapture>(pulse.connection), devices, tapQueue,
                                             *mainQueue);
        tap->start([&call](std::vector<float> samples) { call.add(samples); });
        auto input = std::make_unique<MicInput>(std::make_unique<PulseMicrophoneCapture>(pulse.connection));
        input->start([&mic](std::vector<float> samples) { mic.add(samples); });
        return std::make_pair(tap, std::move(input));
    };

    TemporaryDefaults temporary;
    ASSERT_TRUE(temporary.ok());
    // Waiting for a change notice first ensures the server has switched its defaults before
    // capture opens its streams.
    ASSERT_TRUE(waitUntil([&changes]() { return changes.load() > 0; }));
    auto [tap, input] = startBoth();
    // More than 4800 samples in each log shows that both streams delivered audio.
    ASSERT_TRUE(waitUntil([&]() { return call.size() > 4800 && mic.size() > 4800; }));

    // The devices vanish under running capture: the server picks new defaults and says so.
    const int before = changes.load();
    // The modules go away while both captures are still running.
    temporary.unload();
    EXPECT_TRUE(waitUntil([&changes, before]() { return changes.load() > before; }));
    // Stopping only after the notice means the old streams lost their devices while they were
    // running.
    tap->stop();
    input->stop();

    // A fresh start finds the new defaults.
    const std::size_t callBefore = call.size();
    const std::size_t micBefore = mic.size();
    auto [nextTap, nextInput] = startBoth();
    EXPECT_TRUE(waitUntil([&]() { return call.size() > callBefore + 4800 && mic.size() > micBefore + 4800; }));
    nextTap->stop();
    nextInput->stop();
}
