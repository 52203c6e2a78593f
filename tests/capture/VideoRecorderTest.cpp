/*
 * Drives a VideoRecorder through whole sessions and checks the file, the upload and the log lines.
 * A session starts with a detected call, finds and streams the call's window, feeds frames into a
 * video writer, and then finishes, is discarded or fails. All work runs on ManualScheduler queues
 * that share one VirtualTime, so nothing happens until a test advances or drains the clock. Setup
 * and frame writing run on the video queue, and onApp reports are drained from the main queue. The
 * window server, capture, writers, HTTP client and secret store are fakes that the tests script
 * and inspect. The usual order is start, runUntilIdle so the stream opens, deliver frames, then
 * finish and runUntilIdle again.
 */
#include "capture/VideoRecorder.h"
#include "capture/VideoUpload.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "support/FakeHttpClient.h"
#include "support/FakeSecretStore.h"
#include "support/FakeVideoWriter.h"
#include "support/FakeWindowPictures.h"
#include "support/FakeWindowServer.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"
#include "support/TestToken.h"
#include "util/ProcessConstants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace norvex;
using norvex::test::kToken;
using namespace norvex::test;
namespace fs = std::filesystem;

namespace {

constexpr WindowId kZoom = 11;
// The tests take this as the wall-clock reading at virtual zero: a recording whose first frame is
// stamped 700 ms is expected to upload with a start of kWallStartMs + 700.
constexpr std::int64_t kWallStartMs = 1740819600000;

WindowInfo zoomWindow(WindowId id, std::string title = "Zoom Meeting", ScreenRect frame = {0, 0, 2880, 1800})
{
    // The owner string ties the window to the call that zoom() returns, and the default 2880 ×
    // 1800 frame is what the 1280 × 800 expectations start from.
    return WindowInfo{id, frame, std::move(title), 0, true, 4242, "us.zoom.xos"};
}

// A missing file yields an empty string, because the stream just fails to read.
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct VideoRecorderTest : ::testing::Test {
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<ManualScheduler> queue = std::make_shared<ManualScheduler>(time, "norvex.video");
    std::shared_ptr<ManualScheduler> main = std::make_shared<ManualScheduler>(time, "main");
    std::shared_ptr<FakeWindowServer> windows = std::make_shared<FakeWindowServer>();
    std::shared_ptr<FakeWindowPictures> pictures = std::make_shared<FakeWindowPictures>();
    std::shared_ptr<FakeVideoWriters> writers = std::make_shared<FakeVideoWriters>();
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>(main);
    // The upload gets its own scheduler on the same clock, so its retries also move only when a
    // test advances time.
    std::shared_ptr<VideoUpload> upload = VideoUpload::make(
        {http, std::make_shared<DeviceKeyStore>(secrets, main), std::make_shared<ManualScheduler>(time)});
    std::shared_ptr<VideoRecorder> recorder;
    std::vector<std::optional<std::string>> apps;  // what onApp said, in order
    LogTail log;

    VideoRecorderTest()
    {
        secrets->seed("deviceKey", "key");
        // Clears the parent of the Recording folder so no file from an earlier test is still
        // there.
        fs::remove_all(fs::path(VideoUpload::folder("Recording")).parent_path());
        windows->setWindows({zoomWindow(kZoom)});
        // ORIGINS[0] and kToken are also the origin and token that the finished file's upload is
        // expected to be addressed with.
        recorder = VideoRecorder::make(ORIGINS[0], kToken, {queue, main, time, windows, pictures, writers, upload});
        // onApp is how the tests see which app the recorder says it records; a nullopt entry marks
        // the end.
        recorder->onApp = [this](std::optional<std::string> app) { apps.push_back(std::move(app)); };
    }
    // A retry still waiting holds the upload, which holds its scheduler and so this clock.
    ~VideoRecorderTest() override { time->dropPending(); }

    static CallDetector::Call zoom() { return {"Zoom", "us.zoom.xos"}; }
    // Takes an absolute virtual time and advances by the difference from now, so at(1000) followed
    // by at(1100) moves the clock 100 ms.
    void at(long long ms) { time->advance(Millis(ms) - time->elapsed()); }
    // Always the newest stream the fake capture opened, so after a restart it follows the new one.
    FakeWindowPictures::StreamControl& stream() { return *pictures->lastStream(); }
    // A frame taken `ageMs` before now.
    void frame(std::int64_t ageMs = 0, int width = 2880, int height = 1800)
    {
        // The stamp is now minus ageMs: at 1000 ms, frame(300) stamps 700, which becomes the
        // writer's startTimeMs. The drain then lets the video queue write the frame.
        stream().deliver({QImage(width, height, QImage::Format_RGB32), time->elapsed().count() - ageMs});
        time->runUntilIdle();
    }
    // The recording is written here, named by the token alone; only after finish does it move to
    // Unsent under unsentName(token, start).
    std::string recordingFile() const { return VideoUpload::folder("Recording") + "/" + kToken + ".mp4"; }
    std::string unsentFile(std::int64_t startedAt) const
    {
        return VideoUpload::folder("Unsent") + "/" + VideoUpload::unsentName(kToken, startedAt);
    }
    // Matches whole lines only, by searching for the line plus its newline in what LogTail saw
    // since the fixture was built.
    bool logged(const std::string& line) const { return log.added().find(line + "\n") != std::string::npos; }
};

TEST_F(VideoRecorderTest, RecordsTheMeetingWindowAndHandsTheFileOver)
{
    // The second argument is the paused flag; false lets capture begin at once.
    recorder->start(zoom(), false);
    time->runUntilIdle();
    ASSERT_EQ(pictures->streams.size(), 1u);
    EXPECT_EQ(stream().id, kZoom);
    EXPECT_EQ(stream().interval, Millis(100));
    // The log gives the video size, 1280 × 800, for the 2880 × 1800 window, before any frame
    // arrives.
    EXPECT_TRUE(logged("video: recording the Zoom window, 1280 × 800"));

    at(1000);
    // The first frame is 300 ms old at 1000 ms, so the writer is created with a start of 700 ms.
    frame(300);
    ASSERT_NE(writers->last(), nullptr);
    EXPECT_EQ(writers->last()->path, recordingFile());
    EXPECT_EQ(writers->last()->settings, (VideoSettings{1280, 800, 600000, Millis(5000), 10}));
    EXPECT_EQ(writers->last()->startTimeMs, 700);
    at(1100);
    frame();
    EXPECT_EQ(writers->last()->frames.size(), 2u);

    at(12000);
    // Finishing completes the writer with a 30 s limit, stops the stream, moves the file from
    // Recording to Unsent and sends one PUT with it as body.
    recorder->finish();
    time->runUntilIdle();
    EXPECT_EQ(writers->last()->status, VideoWriterStatus::Completed);
    EXPECT_EQ(writers->last()->finishTimeout, Millis(30000));
    EXPECT_FALSE(stream().running());
    // The first frame's 700 ms stamp is added to the wall start.
    const std::int64_t startedAt = kWallStartMs + 700;
    EXPECT_FALSE(fs::exists(recordingFile()));
    ASSERT_TRUE(fs::exists(unsentFile(startedAt)));
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(http->requests()[0].bodyFile, unsentFile(startedAt));
    EXPECT_EQ(FakeHttpClient::header(http->requests()[0], "X-Media-Started-At"), std::to_string(startedAt));
    // The size shows 0.0 MB because the fake writer's file holds only a few bytes of text.
    EXPECT_TRUE(logged("video: finished the recording of the Zoom window, 0.0 MB"));
    // onApp reports go through the main queue, which needs its own drain.
    main->time().runUntilIdle();
    // Zoom is reported at start and nullopt once finished.
    EXPECT_EQ(apps, (std::vector<std::optional<std::string>>{"Zoom", std::nullopt}));

    // Nothing happens after the end.
    recorder->finish();
    // A second finish and a discard after completion must neither remove the file from Unsent nor
    // open a new stream.
    recorder->discard();
    at(30000);
    EXPECT_TRUE(fs::exists(unsentFile(startedAt)));
    EXPECT_EQ(pictures->streams.size(), 1u);
}

TEST_F(VideoRecorderTest, AWindowClosedBeforeAnyFrameIsForgotten)
{
    // A second window of the call, titled Chat, is there to be picked once the first one goes.
    windows->setWindows({zoomWindow(kZoom), zoomWindow(12, "Chat")});
    recorder->start(zoom(), false);
    time->runUntilIdle();
    // The window is removed before any frame; by 2000 ms the closure is logged and no writer was
    // ever created.
    windows->removeWindow(kZoom);
    at(2000);
    EXPECT_TRUE(logged("video: the Zoom window closed; recording stopped, what was written is kept"));
    EXPECT_EQ(writers->records.size(), 0u);
    // With nothing written the session is not over: by 4000 ms a second stream opens on window 12.
    at(4000);
    ASSERT_EQ(pictures->streams.size(), 2u);
    EXPECT_EQ(stream().id, 12u);
}

TEST_F(VideoRecorderTest, AWindowClosedAfterFramesKeepsItsFileAndEndsTheSession)
{
    windows->setWindows({zoomWindow(kZoom), zoomWindow(12, "Chat")});
    recorder->start(zoom(), false);
    at(500);
    frame();
    // The window goes after one frame. The writer is completed and, unlike the case above, no new
    // stream opens in the next 20 s.
    stream().fail(WindowStreamError::WindowGone);
    time->runUntilIdle();
    EXPECT_TRUE(logged("video: the Zoom window closed; recording stopped, what was written is kept"));
    EXPECT_EQ(writers->last()->status, VideoWriterStatus::Completed);
    at(20000);
    EXPECT_EQ(pictures->streams.size(), 1u) << "one file per session";
    recorder->finish();
    time->runUntilIdle();
    // A frame at 500 ms with age 0 gives a start of kWallStartMs + 500.
    EXPECT_TRUE(fs::exists(unsentFile(kWallStartMs + 500)));
    EXPECT_EQ(http->requests().size(), 1u);
}

TEST_F(VideoRecorderTest, PausingDropsFramesAndKeepsTheFileOpen)
{
    // Started paused: no stream opens while paused, even after 6 s.
    recorder->start(zoom(), true);
    at(6000);
    EXPECT_TRUE(pictures->streams.empty());
    recorder->setPaused(false);
    at(8000);
    ASSERT_EQ(pictures->streams.size(), 1u);
    frame();
    // While paused, the frame at 8100 ms is dropped, yet the writer stays Writing, so resuming
    // adds to the same file.
    recorder->setPaused(true);
    at(8100);
    frame();
    at(10000);
    EXPECT_EQ(writers->last()->frames.size(), 1u);
    EXPECT_EQ(writers->last()->status, VideoWriterStatus::Writing);
    recorder->setPaused(false);
    at(10100);
    frame();
    EXPECT_EQ(writers->last()->frames.size(), 2u);
}

TEST_F(VideoRecorderTest, TheRecordingStaysWithItsWindowWhateverTheCallDoes)
{
    recorder->start(zoom(), false);
    time->runUntilIdle();
    // A new meeting-titled window of the call comes in front, and the call is then cleared and
    // changed to another app. The one stream on the first window keeps running through all of it.
    windows->setWindows({zoomWindow(12, "Zoom Meeting 2"), zoomWindow(kZoom)});
    recorder->setCall(std::nullopt);
    at(10000);
    recorder->setCall(CallDetector::Call{"Teams", "com.microsoft.teams"});
    at(20000);
    EXPECT_EQ(pictures->streams.size(), 1u);
    EXPECT_TRUE(stream().running());
}

TEST_F(VideoRecorderTest, FinishWithoutAFrameMovesNothing)
{
    recorder->start(zoom(), false);
    time->runUntilIdle();
    // Finishing with no frame creates no writer, so nothing reaches Unsent or the server, yet
    // onApp still ends with nullopt.
    recorder->finish();
    time->runUntilIdle();
    main->time().runUntilIdle();
    EXPECT_TRUE(http->requests().empty());
    EXPECT_TRUE(fs::is_empty(VideoUpload::folder("Unsent")));
    EXPECT_EQ(apps.back(), std::nullopt);
}

TEST_F(VideoRecorderTest, StaleFilesAtEitherPlaceAreReplaced)
{
    // Stale files sit at both the Recording path and the Unsent name the new recording will use. A
    // frame at virtual 0 gives start kWallStartMs, which yields the same name.
    std::ofstream(recordingFile()) << "stale recording";
    const std::int64_t startedAt = kWallStartMs;
    std::ofstream(unsentFile(startedAt)) << "stale unsent";
    recorder->start(zoom(), false);
    time->runUntilIdle();
    frame();
    recorder->finish();
    time->runUntilIdle();
    // Only the fake writer's record of one start at 0 and one frame is left, so both stale texts
    // were replaced.
    EXPECT_EQ(fileText(unsentFile(startedAt)), "start 0\nframe 0 2880x1800\n");
}

TEST_F(VideoRecorderTest, DiscardDeletesTheFile)
{
    recorder->start(zoom(), false);
    time->runUntilIdle();
    frame();
    // Discarding after a frame removes the recording and sends nothing.
    recorder->discard();
    time->runUntilIdle();
    EXPECT_FALSE(fs::exists(recordingFile()));
    EXPECT_TRUE(fs::is_empty(VideoUpload::folder("Unsent")));
    EXPECT_TRUE(http->requests().empty());
    EXPECT_TRUE(logged("video: deleted (the recording was cancelled)"));
}

TEST_F(VideoRecorderTest, NoCaptureWithoutScreenRecording)
{
    // Without screen-recording permission no stream opens, even after 10 s.
    windows->setAllowed(false);
    recorder->start(zoom(), false);
    at(10000);
    EXPECT_TRUE(pictures->streams.empty());
}

// A setup that fails ends the session's video at once: nothing is captured or shown as recording.
TEST_F(VideoRecorderTest, ASetupFailureEndsTheSessionsVideo)
{
    // Each case makes a fresh set of fakes fail at one setup step: creating the file, starting the
    // writer with -5, or following the window.
    struct Case {
        std::function<void(FakeVideoWriters&, FakeWindowPictures&)> script;
        std::string line;
    };
    const std::vector<Case> cases{
        {[](FakeVideoWriters& w, FakeWindowPictures&) { w.createFails = true; },
         "video: could not create the file; no video this session"},
        {[](FakeVideoWriters& w, FakeWindowPictures&) { w.startFailsWith = -5; },
         "video: could not write the file (-5); no video this session"},
        {[](FakeVideoWriters&, FakeWindowPictures& p) { p.followError = WindowStreamError::NotCapturable; },
         "video: could not start recording the Zoom window (8); no video this session"},
    };
    for (const Case& c : cases) {
        auto localWriters = std::make_shared<FakeVideoWriters>();
        auto localPictures = std::make_shared<FakeWindowPictures>();
        c.script(*localWriters, *localPictures);
        std::vector<std::optional<std::string>> said;
        // A separate recorder per case shares the fixture's clock, queues, windows and upload, so
        // only the failing part differs.
        auto local =
            VideoRecorder::make(ORIGINS[0], kToken, {queue, main, time, windows, localPictures, localWriters, upload});
        local->onApp = [&said](std::optional<std::string> app) { said.push_back(std::move(app)); };
        LogTail tail;
        local->start(zoom(), false);
        time->runUntilIdle();
        // When a stream did open, a delivered frame drives the failing writer step, and the stream
        // must then stop.
        if (localPictures->lastStream()) {
            localPictures->lastStream()->deliver({QImage(64, 64, QImage::Format_RGB32), time->elapsed().count()});
            time->runUntilIdle();
            EXPECT_FALSE(localPictures->lastStream()->running()) << c.line;
        }
        // Another 20 s must bring no second attempt, so at most one stream exists.
        time->advance(Millis(20000));
        EXPECT_LE(localPictures->streams.size(), 1u) << c.line;
        EXPECT_NE(tail.added().find(c.line + "\n"), std::string::npos) << tail.added();
        ASSERT_FALSE(said.empty()) << c.line;
        // onApp must end with nullopt, so the app is not shown as recording.
        EXPECT_EQ(said.back(), std::nullopt) << c.line;
        // Ends this case's session before the next case runs on the shared clock.
        local->finish();
        time->runUntilIdle();
    }
    // No case uploads anything.
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(VideoRecorderTest, AFileThatCannotBeWrittenOrFinishedIsDeleted)
{
    struct Case {
        std::function<void(FakeVideoWriters&)> script;
        std::vector<std::string> lines;
    };
    // With failAtFrame = 2 the second frame fails with -28, which logs the stop and then the
    // failed finish. With finishFailsWith only the finish fails, with -110. Both must leave
    // nothing in Recording or Unsent.
    const std::vector<Case> cases{
        {[](FakeVideoWriters& w) { w.failAtFrame = 2; },
         {"video: writing failed (-28); stopped", "video: the file could not be finished (-28); deleted"}},
        {[](FakeVideoWriters& w) { w.finishFailsWith = -110; },
         {"video: the file could not be finished (-110); deleted"}},
    };
    for (const Case& c : cases) {
        auto localWriters = std::make_shared<FakeVideoWriters>();
        c.script(*localWriters);
        auto local =
            VideoRecorder::make(ORIGINS[0], kToken, {queue, main, time, windows, pictures, localWriters, upload});
        LogTail tail;
        local->start(zoom(), false);
        time->runUntilIdle();
        // frame() uses the fixture's pictures, whose newest stream is the one this case's recorder
        // just opened.
        frame();
        // Moves the clock so the second frame carries a later stamp than the first.
        time->advance(Millis(100));
        frame();
        local->finish();
        time->runUntilIdle();
        for (const std::string& line : c.lines) EXPECT_NE(tail.added().find(line + "\n"), std::string::npos) << line;
        EXPECT_FALSE(fs::exists(recordingFile()));
        EXPECT_TRUE(fs::is_empty(VideoUpload::folder("Unsent")));
    }
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(VideoRecorderTest, ACaptureThatStopsKeepsWhatWasWritten)
{
    recorder->start(zoom(), false);
    time->runUntilIdle();
    frame();
    // A lost connection after one frame completes the file rather than deleting it.
    stream().fail(WindowStreamError::ConnectionLost);
    time->runUntilIdle();
    EXPECT_TRUE(logged("video: the capture of the Zoom window stopped (1); what was written is kept"));
    EXPECT_EQ(writers->last()->status, VideoWriterStatus::Completed);
}

}  // namespace
