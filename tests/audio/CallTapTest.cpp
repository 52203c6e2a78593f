/*
 * Tests CallTap against fake capture and device objects, with a manual tap queue, a manual main
 * queue and virtual time. The tests cover the order of setup steps and the text of each step's
 * failure, leaving this process out of the tap, falling back on the tap rate, following a device
 * rate change, and routing rate notices to the main queue. They also check that nothing is
 * delivered after stop or release, and how headphones are recognised from the output route. The
 * fixture keeps a raw pointer to the fake after handing ownership to the tap. make rebuilds both,
 * and deliver runs the queues until idle, so converted samples collect in delivered.
 */
#include "audio/CallTap.h"
#include "support/AudioTestKit.h"
#include "support/LogFileText.h"
#include "support/FakeAudioDevices.h"
#include "support/FakeSystemCapture.h"
#include "support/ManualScheduler.h"
#include "util/Failure.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

struct CallTapFixture : ::testing::Test {
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<ManualScheduler> tapQueue = std::make_shared<ManualScheduler>(time, "norvex.tap");
    ManualScheduler mainQueue{time, "main"};
    FakeAudioDevices devices;
    // This is reset by each make, because the tap it pointed into is replaced with it.
    FakeSystemCapture* fake = nullptr;
    std::shared_ptr<CallTap> tap;
    std::vector<std::vector<float>> delivered;

    CallTapFixture() { make(); }
    void make()
    {
        auto capture = std::make_unique<FakeSystemCapture>();
        fake = capture.get();
        tap = std::make_shared<CallTap>(std::move(capture), devices, tapQueue, mainQueue);
    }
    void start()
    {
        tap->start([this](std::vector<float> samples) { delivered.push_back(std::move(samples)); });
    }
    // One device buffer of `frames` stereo frames, handled on the tap queue.
    void deliver(int frames)
    {
        // A 460 Hz sine at amplitude 0.2, produced at the rate the tap attached with, so the input
        // matches the device format.
        fake->deliver(sineFrames(460, fake->attachedFormat.sampleRateHz, 0.2f, frames, 2));
        time->runUntilIdle();
    }
};

}  // namespace

TEST_F(CallTapFixture, StartsInOrderLeavingOutThisProcess)
{
    // Giving this process an audio object is what makes the tap exclude it.
    devices.ownProcess = 4242;
    // The log length is noted so that only lines written by this start are inspected.
    const std::size_t before = logFileText().size();
    start();
    EXPECT_EQ(fake->steps,
              (std::vector<std::string>{"createTap", "readTapFormat", "findOutputDevice", "readOutputDevice",
                                        "createCaptureDevice", "attach", "startCapture"}));
    EXPECT_EQ(fake->excludedProcessId, 4242);
    EXPECT_TRUE(tap->excludesSelf());
    EXPECT_EQ(fake->bufferFrames, 4096);
    // The new line is read after a fixed-width prefix.
    EXPECT_EQ(logFileText().substr(before + 21),
              "call audio: tap 48000 Hz × 2, capture device 48000 Hz, playing through speaker at 48000 Hz\n");

    std::size_t total = 0;
    for (int i = 0; i < 10; ++i) deliver(4096);
    for (const auto& samples : delivered) total += samples.size();
    ASSERT_EQ(delivered.size(), 10u);
    // 10 buffers × 4096 = 40960 raw frames counted before conversion.
    EXPECT_EQ(tap->rawFrames(), 40960);
    // Short by the converter's delay only.
    EXPECT_NEAR(static_cast<double>(total), 20480.0, 1000.0);
}

TEST_F(CallTapFixture, WithoutItsOwnAudioObjectNothingIsLeftOut)
{
    start();
    EXPECT_EQ(fake->excludedProcessId, std::nullopt);
    EXPECT_FALSE(tap->excludesSelf());
}

TEST_F(CallTapFixture, EachStepFailsWithItsOwnText)
{
    const std::pair<std::string, std::string> cases[] = {
        {"createTap", "Could not create the audio tap (error -6)."},
        {"readTapFormat", "Could not read the tap format (error -6)."},
        {"findOutputDevice", "Could not find the output device (error -6)."},
        {"readOutputDevice", "Could not read the output device (error -6)."},
        {"createCaptureDevice", "Could not create the capture device (error -6)."},
        {"attach", "Could not attach to the capture device (error -6)."},
        {"startCapture", "Could not start capturing (is recording from PulseAudio allowed?) (error -6)."},
    };
    for (const auto& [step, text] : cases) {
        make();
        // Only the named step reports -6. The steps before it succeed.
        fake->failures[step] = -6;
        try {
            start();
            // ADD_FAILURE rather than FAIL, so the loop continues to the stop checks.
            ADD_FAILURE() << step << " did not fail";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(), text);
        }
        // No step after the failing one was attempted.
        EXPECT_EQ(fake->steps.back(), step);
        // A second stop after the failed start is harmless and still leaves the capture stopped.
        tap->stop();
        tap->stop();
        EXPECT_TRUE(fake->stopped);
    }
}

TEST_F(CallTapFixture, RefusesTapFormatsThatAreNotFloat)
{
    fake->tapFormat.sampleType = SampleType::Int16;
    try {
        start();
        FAIL() << "started";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.description(), "unsupported tap format");
    }
    // The format is refused after the capture device is created and before attach.
    EXPECT_EQ(fake->steps.back(), "createCaptureDevice");
}

TEST_F(CallTapFixture, UnreadableDeviceRateFallsBackOnTheTapRate)
{
    // An unreadable device rate of 0 makes the tap attach at the tap's own 44100 Hz. The log still
    // reports 0.
    fake->deviceRateHz = 0;
    fake->tapFormat.sampleRateHz = 44100;
    const std::size_t before = logFileText().size();
    start();
    EXPECT_EQ(fake->attachedFormat.sampleRateHz, 44100);
    EXPECT_NE(logFileText().find("call audio: tap 44100 Hz × 2, capture device 0 Hz,", before), std::string::npos);
}

TEST_F(CallTapFixture, FollowsARateChangeAfterAboutASecond)
{
    start();
    // 24000 frames at 48 kHz is half a second. The next buffer completes the second.
    deliver(24000);
    fake->deviceRateHz = 44100;
    const std::size_t before = logFileText().size();
    deliver(24000);  // a second of frames is complete: the rate is read again
    EXPECT_NE(logFileText().find("call audio: the capture device is now at 44100 Hz (was 48000)", before),
              std::string::npos);
    const std::size_t afterFirst = delivered.size();
    for (int i = 0; i < 2; ++i) {
        // Each 4410-frame buffer is a tenth of a second at 44100 Hz. The start offset of 4410 × i
        // keeps the sine continuous across the two buffers.
        fake->deliver(sineFrames(460, 44100, 0.2f, 4410, 2, 4410LL * i));
        time->runUntilIdle();
    }
    ASSERT_EQ(delivered.size(), afterFirst + 2);
    // Converted at the new rate: a tenth of a second in, a tenth of a second out.
    EXPECT_NEAR(static_cast<double>(delivered.back().size()), 2400.0, 100.0);
}

TEST_F(CallTapFixture, RateNoticeReachesTheMainQueueWhileTheTapLives)
{
    int notices = 0;
    tap->onFormatChange = [&notices]() { ++notices; };
    start();
    fake->fireRateChange();
    // The notice is posted to the main queue, so nothing runs until that queue is drained.
    EXPECT_EQ(notices, 0);
    time->runUntilIdle();
    EXPECT_EQ(notices, 1);

    fake->fireRateChange();
    tap->stop();
    // The notice fired before stop is still queued. Once the tap is released it must not run.
    tap.reset();
    time->runUntilIdle();
    EXPECT_EQ(notices, 1);
}

TEST_F(CallTapFixture, NothingArrivesAfterStopOrRelease)
{
    for (const bool release : {false, true}) {
        make();
        start();
        // The buffer is queued but not yet handled when the tap is stopped or released.
        fake->deliver(sineFrames(460, 48000, 0.2f, 4096, 2));
        if (release) {
            tap.reset();  // stops it and drops what is still queued
        } else {
            tap->stop();
        }
        time->runUntilIdle();
        EXPECT_TRUE(delivered.empty()) << (release ? "released" : "stopped");
    }
}

TEST(CallTapHeadphonesTest, FollowsTheDefaultOutputsRoute)
{
    struct Case {
        std::optional<OutputRoute> route;
        bool headphones;
    };
    // No route or an empty bus means no headphones. On pci, a headphones or headset port counts.
    // Bluetooth counts whatever its port. A usb route with a headphones port does not count.
    const Case cases[] = {
        {std::nullopt, false},
        {OutputRoute{"", PortType::Headphones, "analog-output-headphones"}, false},
        {OutputRoute{"pci", PortType::Speaker, "analog-output-speaker"}, false},
        {OutputRoute{"pci", PortType::Headphones, "analog-output-headphones"}, true},
        {OutputRoute{"pci", PortType::Headset, "analog-output-headset"}, true},
        {OutputRoute{"bluetooth", PortType::Unknown, ""}, true},
        {OutputRoute{"bluetooth", PortType::Headset, "headset-output"}, true},
        {OutputRoute{"usb", PortType::Headphones, "analog-output-headphones"}, false},
    };
    for (const Case& shape : cases) {
        FakeAudioDevices devices;
        devices.route = shape.route;
        // The bus and port name are printed, so a failing row can be found.
        EXPECT_EQ(CallTap::outputIsHeadphones(devices), shape.headphones)
            << (shape.route ? shape.route->bus + " " + shape.route->activePortName : "no route");
    }
}
