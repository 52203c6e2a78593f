// A followed window's frames written to a video file, against a real X server of the test's own.
#include "platform/media/linux/FfmpegVideoWriter.h"
#include "platform/x11/linux/XcbWindowPictures.h"
#include "support/ManualScheduler.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"
#include "support/VideoFileFacts.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace norvex;
using namespace norvex::test;

namespace {

TEST(WindowVideoTest, ChangingThenStillWindowClosedMidwayKeepsAReadableFile)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    TestWindow window(TestWindow::on(display.name(), "meeting", {20, 20, 1000, 700}));
    ASSERT_TRUE(window.ok()) << window.error();

    // The picture source reads its clock from time and runs its work through queue, so ticks
    // happen only as the test moves virtual time on.
    auto time = std::make_shared<VirtualTime>();
    ManualScheduler queue(time, "norvex.video");
    XcbWindowPictures pictures(display.name(), *time);
    FfmpegVideoWriters writers;
    const std::string path = testHome() + "/window.mp4";
    std::unique_ptr<VideoWriter> writer;
    std::vector<std::int64_t> written;
    std::optional<WindowStreamError> stopped;
    auto started = pictures.follow(window.windowId(), Millis(100), queue,
                                   {[&](VideoFrame frame) {
                                        // The writer is made on the first frame, so it starts at
                                        // that frame's time and file times count from there.
                                        // Frames the writer refuses are left out of written.
                                        if (!writer) {
                                            writer = writers.create(path, VideoSettings{1000, 700});
                                            ASSERT_TRUE(writer && writer->start(frame.timeMs));
                                        }
                                        if (writer->append(frame)) written.push_back(frame.timeMs);
                                    },
                                    [&](WindowStreamError error) { stopped = error; }});
    ASSERT_TRUE(started.stream);
    // Ticks run in virtual time; the display's change notices come in real time.
    const auto tickUntil = [&](const std::function<bool()>& done) {
        // Each poll moves virtual time one 100 ms tick ahead and then checks done; runEventsUntil
        // runs the real display events between polls.
        return runEventsUntil([&] {
            time->advance(Millis(100));
            return done();
        });
    };

    // 12 s of a slide change at every tick.
    ASSERT_TRUE(tickUntil([&] { return written.size() == 1; }));
    // After each "next" command a tick must add a frame; the loop goes on until the written frames
    // span 12 s.
    while (written.back() - written.front() < 12000) {
        const size_t before = written.size();
        ASSERT_TRUE(window.command("next"));
        ASSERT_TRUE(tickUntil([&] { return written.size() > before; }));
    }
    const std::int64_t changingEnd = written.back();
    // Then 3 s of a still window, then a last change, then the window closes.
    time->advance(Millis(3000));
    EXPECT_EQ(written.back(), changingEnd) << "a still window adds no frame";
    ASSERT_TRUE(window.command("next"));
    ASSERT_TRUE(tickUntil([&] { return written.back() != changingEnd; }));
    ASSERT_TRUE(window.command("close"));
    ASSERT_TRUE(tickUntil([&] { return stopped.has_value(); }));
    // Closing the window ends the stream with WindowGone; the file is then finished from the
    // frames written so far.
    EXPECT_EQ(stopped, WindowStreamError::WindowGone);
    ASSERT_TRUE(writer->finish(Millis(30000)));

    const auto facts = readVideoFile(path);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->h264 && facts->highProfile);
    EXPECT_EQ(facts->width, 1000);
    EXPECT_EQ(facts->height, 700);
    ASSERT_EQ(facts->frameTimesMs.size(), written.size());
    // Each file time equals its written time less the first written time.
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(facts->frameTimesMs[i], written[i] - written.front());
    std::vector<std::int64_t> gaps;
    for (size_t i = 1; i < written.size(); ++i) gaps.push_back(written[i] - written[i - 1]);
    EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), 100) << "at most 10 frames a second";
    EXPECT_GE(gaps.back(), 3000) << "the still seconds hold no frame";

    VideoFileFacts changing = *facts;
    // Frames and key frames after the changing part are removed, so the key-frame checks cover
    // only the 12 s of steady change and not the still stretch.
    std::erase_if(changing.frameTimesMs, [&](std::int64_t t) { return t > changingEnd - written.front(); });
    std::erase_if(changing.keyFrameTimesMs, [&](std::int64_t t) { return t > changingEnd - written.front(); });
    EXPECT_GE(changing.keyFrameTimesMs.size(), 3u);
    EXPECT_LE(changing.longestKeyFrameGapMs(), 5000);
}

}  // namespace
