// The capture fakes behave as the real layers promise: stream handlers run on the stream's queue
// and never after stop, and fake videos leave a file to move.
#include "support/FakeAccessibilityTree.h"
#include "support/FakeVideoWriter.h"
#include "support/FakeWindowPictures.h"
#include "support/FakeWindowServer.h"
#include "support/ManualScheduler.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace norvex;
using namespace norvex::test;

TEST(CaptureFakesTest, StreamDeliversOnItsQueueUntilStopped)
{
    auto time = std::make_shared<VirtualTime>();
    // Work posted to this queue runs only when the shared virtual time is run, so runUntilIdle
    // decides when the stream's handlers are called.
    ManualScheduler queue(time, "norvex.video");
    FakeWindowPictures pictures;
    std::vector<std::int64_t> frames;
    std::vector<WindowStreamError> stops;
    auto started = pictures.follow(7, Millis(100), queue,
                                   {[&](VideoFrame frame) { frames.push_back(frame.timeMs); },
                                    [&](WindowStreamError error) { stops.push_back(error); }});
    ASSERT_TRUE(started.stream);
    auto* control = pictures.lastStream();
    // deliver posts the frame to the queue instead of calling the handler, which is why frames
    // stays empty until time runs.
    control->deliver({QImage(4, 4, QImage::Format_RGB32), 10});
    EXPECT_TRUE(frames.empty()) << "delivered outside the queue";
    time->runUntilIdle();
    EXPECT_EQ(frames, std::vector<std::int64_t>{10});

    control->deliver({QImage(4, 4, QImage::Format_RGB32), 20});
    // Stopped while frame 20 and the WindowGone failure are still posted: neither may reach a
    // handler, so frames keeps one entry and stops stays empty.
    started.stream->stop();
    control->fail(WindowStreamError::WindowGone);
    time->runUntilIdle();
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_TRUE(stops.empty());

    // followError makes the next follow refuse: the result then carries no stream and the scripted
    // error instead.
    pictures.followError = WindowStreamError::NotCapturable;
    const auto refused = pictures.follow(8, Millis(100), queue, {});
    EXPECT_FALSE(refused.stream);
    EXPECT_EQ(refused.error, WindowStreamError::NotCapturable);
}

TEST(CaptureFakesTest, FakeVideoLeavesAFileAndFailsAsScripted)
{
    const std::string path = testHome() + "/fake.mp4";
    FakeVideoWriters writers;
    // The third accepted frame fails. The rejected duplicate at 1000 does not count, so 1000 and
    // 1100 are the first two and 1200 is the third.
    writers.failAtFrame = 3;
    auto writer = writers.create(path, VideoSettings{640, 360});
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->start(1000));
    EXPECT_TRUE(writer->append({QImage(640, 360, QImage::Format_RGB32), 1000}));
    // A repeated timestamp is refused, but the writer keeps working: the next append with a new
    // time still succeeds.
    EXPECT_FALSE(writer->append({QImage(640, 360, QImage::Format_RGB32), 1000})) << "same time twice";
    // A frame smaller than the settings is accepted and written with its own size, 320x180.
    EXPECT_TRUE(writer->append({QImage(320, 180, QImage::Format_RGB32), 1100}));
    EXPECT_FALSE(writer->append({QImage(640, 360, QImage::Format_RGB32), 1200}));
    EXPECT_EQ(writer->status(), VideoWriterStatus::Failed);
    EXPECT_EQ(writer->errorCode(), writers.failCode);
    // After the scripted failure, finish reports failure as well.
    EXPECT_FALSE(writer->finish(Millis(30000)));

    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // The fake writes one line per event: start with its time, then each accepted frame with time
    // and size. The refused duplicate and the failing frame leave no line.
    EXPECT_EQ(text.str(), "start 1000\nframe 1000 640x360\nframe 1100 320x180\n");
}

TEST(CaptureFakesTest, TreeAndWindowServerAnswerFromTheirScripts)
{
    FakeAccessibilityTree tree;
    // add returns the element's id. The window lists the page by that id, so a child is added
    // before its parent.
    const int page = tree.add({WEB_DOCUMENT_ROLE, ScreenRect{0, 80, 800, 520}, {}});
    const int window = tree.add({"frame", ScreenRect{0, 0, 800, 600}, {page}});
    tree.windowsOfPid[42] = {window};
    const auto windows = tree.windows(42);
    ASSERT_EQ(windows.size(), 1u);
    const auto children = tree.children(windows[0]);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(tree.role(children[0]), std::string("document web"));
    EXPECT_EQ(tree.frame(children[0]), (ScreenRect{0, 80, 800, 520}));
    EXPECT_TRUE(tree.windows(43).empty());
    // Every query counts: windows(42), children, role, frame and windows(43) make 5.
    EXPECT_EQ(tree.requestCount(), 5);

    FakeWindowServer server;
    server.setWindows({{1, {0, 0, 800, 600}, "Zoom Meeting", 0, false, 10, "us.zoom.xos"},
                       {2, {0, 0, 800, 600}, std::nullopt, 0, true, 10, "us.zoom.xos"}});
    // Only window 2 is in the front order, yet windowExists still sees window 1. Existence and
    // front order are answered separately.
    EXPECT_EQ(server.frontOrder(), std::vector<WindowId>{2});
    EXPECT_TRUE(server.windowExists(1));
    server.removeWindow(1);
    EXPECT_FALSE(server.windowExists(1));
}
