// The call watch end to end: a meeting program on the private PulseAudio, the recorder on real
// audio and the fake site, its notifications on the fake desktop's server.
#include "app/desktop/calls/CallScanner.h"
#include "app/desktop/calls/CallsDesktop.h"
#include "app/linux/LinuxApp.h"
#include "audio/PreRollBuffer.h"
#include "capture/CallDetector.h"
#include "platform/desktop/linux/FreedesktopNotifications.h"
#include "platform/pulse/PulseTestKit.h"
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "support/AudioTestKit.h"
#include "support/FakeAppSeams.h"
#include "support/FakeDefaults.h"
#include "support/FakeDesktop.h"
#include "support/FakeLoginItem.h"
#include "support/FakeSecretStore.h"
#include "support/FakeSiteSession.h"
#include "support/FakeTerminationNotice.h"
#include "support/LogFileText.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedOrigin.h"
#include "support/TestWindow.h"
#include "util/Json.h"
#include "util/ThreadScheduler.h"

#include "CallsTestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

constexpr double kCallHz = 440;
constexpr double kMicHz = 1037;
constexpr size_t kFrameBytes = 3840;
// How soon the call watch tells that a call ended: after 2 s without the call, on its 2 s tick; a
// busy machine may skip a tick and take a while over the sound server's answer and the notice.
constexpr auto kCallEndSeenWithin = std::chrono::seconds(8);
// 16-bit mono at 24 kHz, as the site gets it.
constexpr std::int64_t kBytesPerSecond = 2 * 24000;

// Screen capture as the app uses it, with the sound server asked directly for the call.
class PulseCallCapture final : public AppCapture {
public:
    explicit PulseCallCapture(std::shared_ptr<CaptureClients> clients) : clients_(std::move(clients)) {}

    CallScan scan() override
    {
        const CallDetector::Scan found = CallDetector::scan(*clients_);
        CallScan scan;
        if (found.call) scan.call = DetectedCall{found.call->app, found.call->bundle};
        scan.using_ = found.usingInput;
        return scan;
    }
    std::shared_ptr<KeyScreensControl> makeKeyScreens(const std::string&) override { return nullptr; }
    std::shared_ptr<VideoControl> makeVideo(const std::string&, const std::string&) override { return nullptr; }
    void waitForVideoQueue() override {}
    void sendLeftovers() override {}
    bool screenRecordingAllowed() override { return false; }
    bool accessibilityTrusted() override { return false; }
    void setOnAccessibilityChange(std::function<void()>) override {}

private:
    std::shared_ptr<CaptureClients> clients_;
};

// Runs the event loop for `span`.
void wait(std::chrono::milliseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    FakeSite::waitUntil([&] { return std::chrono::steady_clock::now() >= until; }, span + 1s);
}

class CallWatchEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        NORVEX_REQUIRE(requirePulseAudio);
        fakeDesktop = requireFakeDesktop();
        if (!fakeDesktop) return;
        ASSERT_TRUE(display.ok()) << display.error();
        ASSERT_FALSE(site.origin().empty());
        server = fakeDesktop->notifications();
        server->setCapabilities({"actions", "body", "body-markup"});
        server->publish();
        server->clear();

        auto clients = std::make_shared<PulseCaptureClients>(pulse.connection);
        LinuxAppSeams seams;
        seams.app.stores = std::make_shared<FakeAppStores>(seamLog);
        seams.app.capture = std::make_shared<PulseCallCapture>(clients);
        seams.app.desktop = seam;
        seams.app.endProcess = [] {};
        seams.defaults = std::make_shared<FakeDefaults>();
        seams.secrets = std::make_shared<FakeSecretStore>(mainQueue);
        seams.loginItem = std::make_shared<FakeLoginItem>();
        seams.termination = std::make_shared<FakeTerminationNotice>();
        recorder = std::make_unique<LinuxApp>(std::move(seams));
        calls = std::make_unique<CallsDesktop>(
            recorder->app(),
            CallsDesktop::Parts{std::make_shared<FreedesktopNotifications>(),
                                std::make_shared<QueuedCallScanner>(clients, scanQueue, mainQueue), nullptr});
        seam->calls = calls.get();
        scriptSession(site, script);
        // Feeds the virtual microphone as this process's own sound, so the call audio leaves it out.
        const std::string micFile = writeFloatFile("mic.raw", sineFrames(kMicHz, 48000, 0.3f, 120 * 48000));
        micPlayer = std::make_unique<BackgroundProcess>(
            "PULSE_PROP='application.process.id=" + std::to_string(getpid()) + "' pacat --playback -d " + micFeed() +
            " --format=float32le --rate=48000 --channels=1 " + micFile);
        recorder->app().launch(true);
        ready = true;
    }
    void TearDown() override
    {
        meeting.reset();
        if (recorder && recorder->app().state().recording.link) {
            recorder->app().stop();
            FakeSite::waitUntil([&] { return !audioSockets().empty() && !audioSockets().back().open; }, 5s);
        }
        seam->calls = nullptr;
        calls.reset();
        // The owner speech posted at a recording's end holds the site connection, and through its
        // device key store the app's main queue: it must land before the app goes, or that queue
        // ends on the poster's thread.
        wait(1500ms);
        recorder.reset();
    }

    static std::string micFeed()
    {
        const char* name = std::getenv("NORVEX_TEST_MIC_FEED");
        return name ? name : "mic_feed";
    }
    // The meeting program: records from the microphone and plays the other side's tone.
    void meetingStarts(const std::string& appId, const std::string& binaryName)
    {
        TestWindow::Options options = TestWindow::on(display.name(), "Meeting");
        options.record = true;
        options.toneHz = kCallHz;
        options.appId = appId;
        options.binaryName = binaryName;
        meeting = std::make_unique<TestWindow>(options);
        ASSERT_TRUE(meeting->ok()) << meeting->error();
    }
    // The notifications posted with `title` so far.
    std::vector<FakeNotificationServer::Posted> postedTitled(const QString& title) const
    {
        std::vector<FakeNotificationServer::Posted> found;
        for (const auto& posted : server->posted())
            if (posted.title == title) found.push_back(posted);
        return found;
    }
    bool waitForNotice(const QString& title, std::chrono::milliseconds limit = 30s)
    {
        return FakeSite::waitUntil([&] { return !postedTitled(title).empty(); }, limit);
    }
    std::vector<FakeSite::Socket> audioSockets() const { return site.sockets(audioPath(script.token)); }
    std::vector<FakeSite::Request> starts() const { return site.requests("POST", "/api/live/start"); }
    std::vector<FakeSite::Request> discards() const
    {
        return site.requests("POST", "/api/live/" + script.token + "/discard");
    }
    std::vector<FakeSite::Request> ownerSpeech() const
    {
        return site.requests("POST", "/api/live/" + script.token + "/mic-speech");
    }
    App& app() { return recorder->app(); }

    SessionScript script;
    FakeSite site;
    SiteAsOrigins origins{site.origin()};
    PrivateDisplay display;
    PulseTestConnection pulse;
    FakeDesktop* fakeDesktop = nullptr;
    FakeNotificationServer* server = nullptr;
    std::shared_ptr<MainQueue> mainQueue = std::make_shared<MainQueue>();
    std::shared_ptr<SerialQueue> scanQueue = std::make_shared<SerialQueue>("norvex.calls");
    std::shared_ptr<SeamLog> seamLog = std::make_shared<SeamLog>();
    std::shared_ptr<CallsSeam> seam = std::make_shared<CallsSeam>();
    std::unique_ptr<LinuxApp> recorder;
    std::unique_ptr<CallsDesktop> calls;
    std::unique_ptr<BackgroundProcess> micPlayer;
    std::unique_ptr<TestWindow> meeting;
    bool ready = false;
    LogTail log;
};

}  // namespace

TEST_F(CallWatchEndToEnd, ACallIsRecordedByItselfAndFinishedWhenItEnds)
{
    if (!ready) return;
    const struct {
        const char* name;
        std::string appId;
        std::string binaryName;
    } cases[] = {
        {"by its application id", "us.zoom.xos", ""},
        {"as a program of a known name", "", "zoom"},
    };
    // The site takes its time with every start: the pre-roll holds what is said meanwhile.
    site.hold("POST", "/api/live/start");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogTail tail;
        const size_t startsBefore = starts().size();
        const size_t socketsBefore = audioSockets().size();
        const size_t noticesBefore = postedTitled("Recording the Zoom call").size();
        meetingStarts(c.appId, c.binaryName);

        ASSERT_TRUE(FakeSite::waitUntil([&] { return site.held().size() == 1; }, 30s));
        EXPECT_EQ(postedTitled("Recording the Zoom call").size(), noticesBefore + 1);
        const Json::Value body = Json::parse(site.held()[0].request.body).value_or(Json::Value());
        EXPECT_EQ(Json::boolean(Json::at(body, "auto")), true);
        EXPECT_EQ(Json::str(Json::at(body, "title")).rfind("Zoom call", 0), 0u);
        // Counted in audio held, not in time: a slow device start holds less in the same time.
        ASSERT_TRUE(FakeSite::waitUntil(
            [&] { return app().dependencies().preRoll->held().bytes >= 3 * kBytesPerSecond; }, 30s));
        site.release(site.held()[0].id);
        ASSERT_TRUE(FakeSite::waitUntil([&] { return audioSockets().size() > socketsBefore; }, 10s));
        const auto framesSent = [&] { return audioSockets()[socketsBefore].frames.size(); };
        ASSERT_TRUE(FakeSite::waitUntil([&] { return framesSent() > 60; }, 15s)) << "held chunks and live frames";

        meeting.reset();
        const auto ended = std::chrono::steady_clock::now();
        ASSERT_TRUE(FakeSite::waitUntil([&] { return !postedTitled("Call ended").empty(); }, 15s));
        ASSERT_TRUE(FakeSite::waitUntil([&] { return !audioSockets()[socketsBefore].open; }, 25s));
        const auto closed = std::chrono::steady_clock::now();
        EXPECT_GT(closed - ended, 9s) << "the finish countdown ran";
        // The notice is timed from the call's end, the countdown from its notice.
        const auto countdownBegan = postedTitled("Call ended").back().at;
        EXPECT_LT(countdownBegan - ended, kCallEndSeenWithin)
            << std::chrono::duration_cast<std::chrono::milliseconds>(countdownBegan - ended).count()
            << " ms from the call's end to its notice";
        EXPECT_GT(closed - countdownBegan, 9s) << "the whole finish countdown ran";
        EXPECT_LT(closed - countdownBegan, 20s);

        const FakeSite::Socket socket = audioSockets()[socketsBefore];
        EXPECT_EQ(socket.closeCode, 1000);
        ASSERT_FALSE(socket.frames.empty());
        EXPECT_EQ(Json::str(Json::at(Json::parse(socket.frames[0].data).value_or(Json::Value()), "type")), "preroll");
        EXPECT_EQ(socket.frames.back().data, R"({"type":"endStream"})");
        // Held audio comes in chunks of several frames, live audio one frame at a time.
        size_t lastChunk = 0;
        for (size_t i = 0; i < socket.frames.size(); ++i)
            if (socket.frames[i].binary && socket.frames[i].data.size() > kFrameBytes) lastChunk = i;
        std::string held;
        std::string live;
        for (size_t i = 0; i < socket.frames.size(); ++i)
            if (socket.frames[i].binary) (i <= lastChunk ? held : live) += socket.frames[i].data;
        EXPECT_GT(held.size(), size_t(2 * kBytesPerSecond)) << "the 3 s held while the site took its time";
        for (const auto& [part, audio] :
             {std::pair{"held", pcm16ToFloat(held)}, std::pair{"live", pcm16ToFloat(live)}}) {
            EXPECT_GT(loudestTone(audio, kCallHz), 0.02) << part << ": the call";
            EXPECT_GT(loudestTone(audio, kMicHz), 0.1) << part << ": the microphone";
        }
        EXPECT_EQ(starts().size(), startsBefore + 1);
        const std::string lines = tail.added();
        EXPECT_TRUE(
            contains(lines, "call detected in Zoom (us.zoom.xos): recording now; cancel within 30 s deletes it"));
        EXPECT_TRUE(contains(lines, "the call app let go of the microphone: finishing in 12 s unless it comes back"));
        EXPECT_TRUE(contains(lines, "finished: the call ended"));
    }
}

TEST_F(CallWatchEndToEnd, ALostConnectionIsToldAndTheCallIsRecordedAnewUntilThePersonStops)
{
    if (!ready) return;
    meetingStarts("us.zoom.xos", "");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return audioSockets().size() == 1; }, 30s));
    ASSERT_TRUE(FakeSite::waitUntil([&] { return audioSockets()[0].frames.size() > 20; }, 15s)) << "recording";
    const size_t startsBefore = starts().size();

    site.dropSockets(audioPath(script.token));
    ASSERT_TRUE(waitForNotice("Recording stopped", 15s));
    EXPECT_EQ(postedTitled("Recording stopped").back().body,
              "The connection to the site was lost. norvex records the call in a new session in a few seconds.");
    // The call goes on: the call watch records it anew, by its usual rule.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return starts().size() == startsBefore + 1; }, 30s));
    EXPECT_EQ(postedTitled("Recording the Zoom call").size(), 2u);
    ASSERT_TRUE(FakeSite::waitUntil([&] { return audioSockets().size() == 2; }, 15s));
    ASSERT_TRUE(FakeSite::waitUntil([&] { return audioSockets()[1].frames.size() > 20; }, 15s)) << "recording again";
    EXPECT_TRUE(contains(log.added(), "the connection to the site was lost: the recording stopped")) << log.added();

    // A stop by the person still leaves the rest of this call alone.
    app().stop();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !audioSockets()[1].open; }, 10s));
    wait(7s);
    EXPECT_EQ(starts().size(), startsBefore + 1);
    EXPECT_EQ(app().state().start.skipped, std::optional<std::string>("us.zoom.xos"));
}

TEST_F(CallWatchEndToEnd, APlainRecorderIsNoCallAndStartsNothing)
{
    if (!ready) return;
    // parecord is pacat under another name: the sound server knows it by its binary.
    BackgroundProcess recorderProgram("parecord /dev/null");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return contains(log.added(), " (not a call app)\n"); }, 15s)) << log.added();
    EXPECT_TRUE(contains(log.added(), "microphone in use by: pacat (not a call app)\n")) << log.added();
    wait(6s);
    EXPECT_TRUE(starts().empty());
    EXPECT_TRUE(server->posted().empty());
}

namespace {

class CallWatchCancel : public CallWatchEndToEnd {
protected:
    // A Zoom meeting whose automatic start is held by the site; the "callStart" notice's id.
    uint meetingWithHeldStart()
    {
        site.hold("POST", "/api/live/start");
        const size_t noticesBefore = postedTitled(kCallStartTitle).size();
        meetingStarts("us.zoom.xos", "");
        EXPECT_TRUE(FakeSite::waitUntil([&] { return site.held().size() == 1; }, 30s));
        return noticePostedAfter(noticesBefore);
    }
    // The id of the next call start notice once it is shown, which may be after the start request
    // reached the site; 0 when none came.
    uint noticePostedAfter(size_t noticesBefore) const
    {
        if (!FakeSite::waitUntil([&] { return postedTitled(kCallStartTitle).size() > noticesBefore; }, 10s)) return 0;
        return postedTitled(kCallStartTitle).back().id;
    }
    static constexpr char kCallStartTitle[] = "Recording the Zoom call";
    // The start request reaches the site's handler; anything but the first is held.
    void answerHeldStart()
    {
        ASSERT_FALSE(site.held().empty());
        site.release(site.held()[0].id);
    }
};

}  // namespace

TEST_F(CallWatchCancel, TheNotificationsCancelDeletesTheSessionAndOnlyANewCallStartsAgain)
{
    if (!ready) return;
    for (const bool attached : {true, false}) {
        SCOPED_TRACE(attached ? "after the session attached" : "before the site answered");
        LogTail tail;
        const size_t discardsBefore = discards().size();
        const size_t socketsBefore = audioSockets().size();
        const uint callStart = meetingWithHeldStart();
        ASSERT_NE(callStart, 0u);
        if (attached) {
            answerHeldStart();
            ASSERT_TRUE(FakeSite::waitUntil([&] { return audioSockets().size() > socketsBefore; }, 10s));
        }
        const size_t speechBefore = ownerSpeech().size();
        server->invokeAction(callStart, "cancel");
        ASSERT_TRUE(
            FakeSite::waitUntil([&] { return contains(tail.added(), "automatic recording cancelled for Zoom"); }));
        if (!attached) answerHeldStart();
        ASSERT_TRUE(FakeSite::waitUntil([&] { return discards().size() > discardsBefore; }, 10s));
        EXPECT_EQ(discards().back().header("X-Norvex-Claim-Key"), "claim-key-1");
        EXPECT_TRUE(FakeSite::waitUntil([&] { return server->showing().count(callStart) == 0; }, 5s));
        if (attached) {
            ASSERT_TRUE(FakeSite::waitUntil([&] { return !audioSockets()[socketsBefore].open; }, 10s));
            const FakeSite::Socket socket = audioSockets()[socketsBefore];
            for (const auto& frame : socket.frames)
                EXPECT_NE(frame.data, R"({"type":"endStream"})") << "a deleted session gets no end of stream";
        } else {
            EXPECT_EQ(audioSockets().size(), socketsBefore) << "never attached";
        }
        EXPECT_FALSE(app().state().recording.link);

        // The same call goes on without a new start; a new call of the same application starts one.
        const size_t startsAfter = starts().size();
        wait(7s);
        EXPECT_EQ(starts().size(), startsAfter);
        EXPECT_EQ(ownerSpeech().size(), speechBefore) << "nothing more of the deleted session goes out";
        meeting.reset();
        ASSERT_TRUE(FakeSite::waitUntil([&] { return !app().state().start.skipped; }, 10s));
        const size_t noticesBefore = postedTitled(kCallStartTitle).size();
        meetingStarts("us.zoom.xos", "");
        ASSERT_TRUE(FakeSite::waitUntil([&] { return starts().size() > startsAfter; }, 20s));
        // That one is cancelled too, before the next round: the cancel first, then the site's answer.
        const uint nextStart = noticePostedAfter(noticesBefore);
        ASSERT_NE(nextStart, 0u);
        server->invokeAction(nextStart, "cancel");
        ASSERT_TRUE(FakeSite::waitUntil([&] { return !app().state().start.countdown; }, 10s));
        answerHeldStart();
        ASSERT_TRUE(
            FakeSite::waitUntil([&] { return !app().state().start.starting && !app().state().recording.link; }, 10s));
        meeting.reset();
        ASSERT_TRUE(FakeSite::waitUntil([&] { return !app().state().start.skipped; }, 10s));
    }
}

TEST_F(CallWatchCancel, AnActionFromAnotherBusConnectionDoesNothing)
{
    if (!ready) return;
    const uint callStart = meetingWithHeldStart();
    ASSERT_NE(callStart, 0u);
    answerHeldStart();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !audioSockets().empty(); }, 10s));

    sendActionFromAnotherProgram(*fakeDesktop, callStart, "cancel");
    wait(1500ms);

    EXPECT_TRUE(app().state().start.countdown) << "the cancel window is still open";
    EXPECT_TRUE(app().state().recording.link);
    EXPECT_TRUE(discards().empty());
    EXPECT_FALSE(contains(log.added(), "automatic recording cancelled"));
}
