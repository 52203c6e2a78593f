// Window pictures and window streams against a real X server of the test's own.
#include "platform/x11/linux/XcbWindowPictures.h"
#include "support/ManualScheduler.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"
#include "support/TestWindowLook.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

// Whether the picture shows `colour` at each point (away from the painted slide number).
::testing::AssertionResult showsColour(const QImage& image, const QColor& colour, std::initializer_list<QPoint> points)
{
    // Stops at the first point whose colour differs and reports its position and both colours;
    // only rgb() is compared, so alpha plays no part.
    for (const QPoint& point : points) {
        const QColor seen = image.pixelColor(point);
        if (seen.rgb() != colour.rgb()) {
            return ::testing::AssertionFailure()
                   << "at (" << point.x() << ", " << point.y() << ") " << seen.name().toStdString() << " instead of "
                   << colour.name().toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

// Each test runs twice, once for each boolean handed to PrivateDisplay's options.
class XcbWindowPicturesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A 1280 by 800 display whose third option comes from the test parameter; the pictures use
        // the fixture's virtual time.
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{1280, 800, GetParam()});
        ASSERT_TRUE(display->ok()) << display->error();
        pictures = std::make_unique<XcbWindowPictures>(display->name(), *time);
    }

    std::unique_ptr<TestWindow> open(const std::string& title, QRect geometry, int slide = 1)
    {
        auto options = TestWindow::on(display->name(), title, geometry);
        options.slide = slide;
        return TestWindow::open(options);
    }

    // time is declared before queue, which is built from it; the ticks of a follow stream run only
    // when the test advances this virtual time.
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    ManualScheduler queue{time, "norvex.video"};
    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<XcbWindowPictures> pictures;
};

TEST_P(XcbWindowPicturesTest, PictureShowsTheWindowsOwnPixelsAtTheAskedSize)
{
    auto window = open("slides", {100, 100, 800, 600}, 1);
    ASSERT_TRUE(window->ok());

    auto picture = pictures->picture(window->windowId(), 800, 600);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(800, 600));
    // Points near all four corners and the middle of the 800 by 600 picture.
    EXPECT_TRUE(showsColour(*picture, slideColour(1), {{5, 5}, {794, 5}, {5, 594}, {794, 594}, {300, 300}}));

    // Covered by another window, then moved on: the picture still shows this window's slide.
    auto cover = open("cover", {150, 150, 400, 300}, 3);
    ASSERT_TRUE(cover->ok());
    ASSERT_TRUE(window->command("next"));
    // The cover overlaps the window on screen, yet the picture must show slide 2. The request is
    // half the window's size in each dimension, so the picture is also scaled to the asked size.
    picture = pictures->picture(window->windowId(), 400, 300);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(400, 300));
    EXPECT_TRUE(showsColour(*picture, slideColour(2), {{3, 3}, {60, 60}, {396, 296}}));

    ASSERT_TRUE(window->command("unmap"));
    // Once unmapped or closed, a window yields no picture.
    EXPECT_FALSE(pictures->picture(window->windowId(), 800, 600)) << "a hidden window has no picture";
    ASSERT_TRUE(cover->command("close"));
    EXPECT_FALSE(pictures->picture(cover->windowId(), 400, 300)) << "a closed window has no picture";
    EXPECT_FALSE(pictures->picture(0x7fffff, 400, 300));
}

TEST_P(XcbWindowPicturesTest, StreamDeliversAPictureAfterEachChangeUntilTheWindowCloses)
{
    auto window = open("meeting", {50, 50, 640, 480}, 1);
    ASSERT_TRUE(window->ok());
    std::vector<VideoFrame> frames;
    std::vector<WindowStreamError> stops;
    // The stream is asked for a 100 ms interval on the manual queue; frames and stops record what
    // its two callbacks deliver.
    auto started = pictures->follow(window->windowId(), Millis(100), queue,
                                    {[&](VideoFrame frame) { frames.push_back(std::move(frame)); },
                                     [&](WindowStreamError error) { stops.push_back(error); }});
    ASSERT_TRUE(started.stream);
    // Ticks run in virtual time; the display's notices arrive in real time, so wait for them.
    const auto tickUntil = [&](const std::function<bool()>& done) {
        return runEventsUntil([&] {
            time->advance(Millis(100));
            return done();
        });
    };

    // One 100 ms advance runs the first tick, and the frame's timeMs must equal the virtual
    // monotonic clock in milliseconds.
    time->advance(Millis(100));
    ASSERT_EQ(frames.size(), 1u) << "the first tick takes a picture";
    EXPECT_EQ(frames[0].timeMs, std::chrono::duration_cast<Millis>(time->monotonicNow().time_since_epoch()).count());
    EXPECT_EQ(frames[0].image.size(), QSize(640, 480));
    EXPECT_TRUE(showsColour(frames[0].image, slideColour(1), {{4, 4}, {635, 475}}));

    // 2000 ms is twenty more ticks with nothing changed and still one frame, so a tick takes a
    // picture only after a change.
    time->advance(Millis(2000));
    EXPECT_EQ(frames.size(), 1u) << "a still window adds no frame";

    ASSERT_TRUE(window->command("next"));
    // Advancing after each real-time wait lets the tick that follows the display's notice actually
    // run.
    ASSERT_TRUE(tickUntil([&] { return frames.size() == 2; }));
    EXPECT_TRUE(showsColour(frames[1].image, slideColour(2), {{4, 4}, {635, 475}}));

    ASSERT_TRUE(window->command("resize 800 500"));
    // The resize must produce a frame at the new 800 by 500 size.
    ASSERT_TRUE(tickUntil([&] { return !frames.empty() && frames.back().image.size() == QSize(800, 500); }));

    ASSERT_TRUE(window->command("unmap"));
    const size_t beforeHidden = frames.size();
    time->advance(Millis(1000));
    // At most one more frame is allowed, since the unmap itself may be picked up as a last change.
    EXPECT_LE(frames.size(), beforeHidden + 1) << "a hidden window adds nothing after its last change";
    EXPECT_TRUE(stops.empty()) << "hiding ends nothing";

    ASSERT_TRUE(window->command("close"));
    // Closing ends the stream with one WindowGone, after which neither frames nor stops grow.
    ASSERT_TRUE(tickUntil([&] { return !stops.empty(); }));
    EXPECT_EQ(stops, std::vector<WindowStreamError>{WindowStreamError::WindowGone});
    const size_t atEnd = frames.size();
    time->advance(Millis(1000));
    EXPECT_EQ(frames.size(), atEnd);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_P(XcbWindowPicturesTest, StreamPicturesStayAnIntervalApartWhenTicksComeLate)
{
    auto window = open("meeting", {50, 50, 640, 480}, 1);
    ASSERT_TRUE(window->ok());
    // How long the queue stays busy after each picture (an encoder taking its time), which makes
    // the next tick late.
    const Millis busyAfterPicture[] = {Millis(150), Millis(0), Millis(130), Millis(40), Millis(0), Millis(0)};
    const size_t pictureCount = std::size(busyAfterPicture);
    std::vector<std::int64_t> stamps;
    auto started = pictures->follow(window->windowId(), Millis(100), queue,
                                    {[&](VideoFrame frame) {
                                         stamps.push_back(frame.timeMs);
                                         // Only the first pictureCount frames spend busy time,
                                         // which keeps the index inside the table.
                                         if (stamps.size() <= pictureCount)
                                             time->spend(busyAfterPicture[stamps.size() - 1]);
                                     },
                                     {}});
    ASSERT_TRUE(started.stream);
    time->advance(Millis(100));
    ASSERT_EQ(stamps.size(), 1u);
    while (stamps.size() < pictureCount) {
        const size_t before = stamps.size();
        ASSERT_TRUE(window->command("next"));
        // Advancing 10 ms at a time finds each late tick at fine resolution.
        ASSERT_TRUE(runEventsUntil([&] {
            time->advance(Millis(10));
            return stamps.size() > before;
        }));
    }
    // For example, 150 ms of busy time after the first picture makes the next tick late, and the
    // stream must still leave at least 100 ms between that stamp and the next.
    for (size_t i = 1; i < stamps.size(); ++i) EXPECT_GE(stamps[i] - stamps[i - 1], 100) << "before picture " << i;
}

TEST_P(XcbWindowPicturesTest, StreamEndsWhenTheDisplayGoesAndCannotStartOnAMissingWindow)
{
    auto window = open("meeting", {50, 50, 640, 480}, 1);
    ASSERT_TRUE(window->ok());
    // A window that is not there gives no stream, and the error is WindowGone, with no callbacks
    // given.
    const auto missing = pictures->follow(0x7fffff, Millis(100), queue, {});
    EXPECT_FALSE(missing.stream);
    EXPECT_EQ(missing.error, WindowStreamError::WindowGone);

    std::vector<WindowStreamError> stops;
    auto started = pictures->follow(window->windowId(), Millis(100), queue,
                                    {[](VideoFrame) {}, [&](WindowStreamError error) { stops.push_back(error); }});
    ASSERT_TRUE(started.stream);
    // Killing the display must end the stream with ConnectionLost, and picture fails afterwards.
    display->kill();
    ASSERT_TRUE(runEventsUntil([&] {
        time->advance(Millis(100));
        return !stops.empty();
    }));
    EXPECT_EQ(stops, std::vector<WindowStreamError>{WindowStreamError::ConnectionLost});
    EXPECT_FALSE(pictures->picture(window->windowId(), 640, 480));
}

// The name generator gives each parameter value a readable suffix in the test names.
INSTANTIATE_TEST_SUITE_P(WindowManagers, XcbWindowPicturesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "none"; });

}  // namespace
