/*
 * Drives the key-screen capturer through a fixture with virtual time, fake windows, fake picture
 * capture and a fake socket, then checks when pictures are taken, when one is sent and what is
 * logged. Time moves only through at() and runUntilIdle(), so each count is read at a known
 * moment. The tests show that a picture is never sent alone: it needs an earlier one to compare
 * with, and an unchanged screen is not sent twice. The last test checks the message text builder
 * by itself.
 */
#include "KeyScreensFixture.h"
#include "capture/KeyScreenMessage.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

struct KeyScreensTest : KeyScreensFixture, ::testing::Test {};

// Pictures come every 2 s. The first, at 2000 ms, only seeds the comparison. The second, at 4000
// ms, is the first to open the socket and go out.
TEST_F(KeyScreensTest, TheFirstKeyScreenGoesOutFourSecondsAfterTheStart)
{
    screens->start(zoom(), false);
    at(1999);
    EXPECT_EQ(pictureCount(), 0u);
    at(2000);
    EXPECT_EQ(pictureCount(), 1u);
    EXPECT_EQ(socketCount(), 0u) << "the first picture has nothing to compare with";
    at(4000);
    ASSERT_EQ(socketCount(), 1u);
    EXPECT_EQ(sockets->latest().url, kScreenSocket);
    siteAccepts();
    ASSERT_EQ(sent().size(), 1u);
    const std::string message = sent()[0].data;
    const std::string before =
        R"({"trigger":"realtime_video.per_participant","data":{"source":"screenshare","format":"jpeg","frame":")";
    ASSERT_TRUE(message.starts_with(before));
    ASSERT_TRUE(message.ends_with(R"(","keep":true}})"));
    // The message is the fixed JSON prefix, then the base64 JPEG, then the 15-character suffix
    // ","keep":true}}. Subtracting both lengths cuts out exactly the base64 part.
    const QByteArray jpeg = QByteArray::fromBase64(
        QByteArray::fromStdString(message.substr(before.size(), message.size() - before.size() - 15)));
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    ASSERT_EQ(decoded.size(), QSize(1280, 720));
    // A 1280 × 720 decode shows the whole window was captured, and the blue test at its centre
    // checks that its colour survived the JPEG round trip.
    EXPECT_EQ(QColor(decoded.pixel(640, 360)).blue() > 100, true);

    at(20000);
    EXPECT_EQ(sent().size(), 1u) << "the same screen is not sent again";
    const std::string added = log.added();
    EXPECT_EQ(countOf(added, "key screens: looking at the Zoom window every 2 s\n"), 1u);
    // The logged size is the JPEG byte count divided by 1024 with integer division, so a
    // 51000-byte picture reads 49 KB.
    EXPECT_NE(added.find("key screens: kept picture 1, " + std::to_string(jpeg.size() / 1024) + " KB\n"),
              std::string::npos);
}

TEST_F(KeyScreensTest, APauseStopsCapturesAndKeepsWhatThePickerKnows)
{
    // Starting paused takes no picture at all until setPaused(false).
    screens->start(zoom(), true);
    at(6000);
    EXPECT_EQ(pictureCount(), 0u);
    screens->setPaused(false);
    at(10000);
    ASSERT_EQ(socketCount(), 1u);
    siteAccepts();
    // Pausing after a key screen was sent must keep the picker's memory of it, so resuming on the
    // same screen sends nothing new.
    screens->setPaused(true);
    const size_t before = pictureCount();
    at(20000);
    EXPECT_EQ(pictureCount(), before);
    screens->setPaused(false);
    at(30000);
    EXPECT_EQ(sent().size(), 1u) << "after the pause the same screen is still the last key screen";
    // Only a visibly changed window after the pause produces the second sent picture.
    show(kZoom, Qt::yellow);
    at(34000);
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(KeyScreensTest, ALostSocketPausesPicturesForThirtySecondsAndStartsOver)
{
    screens->start(zoom(), false);
    at(4000);
    siteAccepts();
    // The close reason holds the session token; the log line checked below shows it replaced by an
    // ellipsis.
    sockets->closeFromSite(1011, "server restarting for session " + kScreenToken);
    time->runUntilIdle();
    const size_t before = pictureCount();
    // One millisecond before the 30 s wait ends, no picture may have been taken.
    at(4000 + 30000 - 1);
    EXPECT_EQ(pictureCount(), before) << "no pictures while the socket is down";
    at(34000);
    EXPECT_EQ(pictureCount(), before + 1);
    // The wait resets the comparison, so a second picture (at 36000 ms) is needed before a new
    // socket opens.
    EXPECT_EQ(socketCount(), 1u) << "the first picture after the wait compares with nothing";
    at(36000);
    ASSERT_EQ(socketCount(), 2u);
    siteAccepts();
    EXPECT_EQ(sent().size(), 2u);
    sockets->closeFromSite(1011, "again");
    time->runUntilIdle();
    const std::string added = log.added();
    EXPECT_EQ(countOf(added, "key screens: the picture socket closed ("), 1u);
    EXPECT_NE(added.find("(server restarting for session …); trying again every 30 s. The audio is not affected.\n"),
              std::string::npos)
        << added;
}

TEST_F(KeyScreensTest, StopIsFinalAndLoggedOnce)
{
    screens->start(zoom(), false);
    at(4000);
    siteAccepts();
    // Calling stop twice must still give a single normal close with code 1000 and a single log
    // line.
    screens->stop();
    screens->stop();
    at(20000);
    EXPECT_EQ(sockets->latest().closeCodes, std::vector<int>{1000});
    EXPECT_EQ(countOf(log.added(), "key screens: stopped, 1 kept\n"), 1u);
    const size_t pictures = pictureCount();
    // A changed window would be captured if anything still ran after stop, so the unchanged count
    // shows capturing has ended.
    show(kZoom, Qt::yellow);
    at(40000);
    EXPECT_EQ(pictureCount(), pictures);
}

TEST_F(KeyScreensTest, PicturesAreAtMost3200PixelsOnTheLongestSide)
{
    // Each case pairs a window frame with the picture size requested. The longest side is scaled
    // to 3200 keeping the ratio, so 2000 × 4800 becomes 1333 × 3200 (2000 × 3200 / 4800 = 1333.3).
    // A 1600 × 1000 window is not enlarged.
    const std::vector<std::pair<ScreenRect, FakeWindowPictures::PictureRequest>> cases{
        {{0, 0, 4000, 2000}, {kZoom, 3200, 1600}},
        {{0, 0, 1600, 1000}, {kZoom, 1600, 1000}},
        {{10, 20, 2000, 4800}, {kZoom, 1333, 3200}},
    };
    screens->start(zoom(), false);
    long long ms = 0;
    for (const auto& [frame, request] : cases) {
        windows->setWindows({zoomWindow(kZoom, "Zoom Meeting", frame)});
        // Each case gets its own capture tick: ms grows to 2000, 4000 and 6000.
        at(ms += 2000);
        EXPECT_EQ(pictures->pictureRequests().back(), request);
    }
}

TEST_F(KeyScreensTest, NothingToLookAtSendsAndLogsNothing)
{
    // Only windows of other applications, small ones, ours, or a call with no table row.
    windows->setWindows({
        WindowInfo{1, {0, 0, 1280, 720}, "Zoom Meeting", 0, true, 7, "org.mozilla.firefox"},
        zoomWindow(2, "Zoom Meeting", {0, 0, 399, 1000}),
        zoomWindow(3, "Norvex — Zoom Meeting", {0, 0, 1280, 720}),
        WindowInfo{4, {0, 0, 1280, 720}, "Zoom Meeting", 1, true, 7, "us.zoom.xos"},
    });
    // Every window shows a colour, so a picture would be possible if any of them were chosen.
    for (WindowId id : {1, 2, 3, 4}) show(id, Qt::red);
    screens->start(zoom(), false);
    at(10000);
    // A call in an application with none of these windows changes nothing, and neither does
    // clearing the call.
    screens->setCall(CallDetector::Call{"Dictation", "org.example.dictation"});
    at(20000);
    screens->setCall(std::nullopt);
    at(30000);
    EXPECT_EQ(pictureCount(), 0u);
    EXPECT_EQ(socketCount(), 0u);
    EXPECT_EQ(log.added(), "");
}

TEST_F(KeyScreensTest, ScreenRecordingNotAllowedTakesNoPicture)
{
    // With screen recording refused, ten seconds pass without a single picture.
    windows->setAllowed(false);
    screens->start(zoom(), false);
    at(10000);
    EXPECT_EQ(pictureCount(), 0u);
}

TEST_F(KeyScreensTest, TheApplicationIsNamedAgainWhenTheCallMoves)
{
    windows->setWindows({zoomWindow(kZoom, "Zoom Meeting", {0, 0, 1280, 720}),
                         WindowInfo{12, {0, 0, 1280, 720}, "Weekly - Meet", 0, true, 77, "com.microsoft.teams"}});
    show(12, Qt::green);
    screens->start(zoom(), false);
    at(6000);
    // Each change of call logs the application again, so Zoom, then Teams, then Zoom gives two
    // Zoom lines and one Teams line.
    screens->setCall(CallDetector::Call{"Teams", "com.microsoft.teams"});
    at(10000);
    screens->setCall(zoom());
    at(14000);
    const std::string added = log.added();
    EXPECT_EQ(countOf(added, "key screens: looking at the Zoom window every 2 s\n"), 2u);
    EXPECT_EQ(countOf(added, "key screens: looking at the Teams window every 2 s\n"), 1u);
}

TEST_F(KeyScreensTest, AWindowOffScreenStaysTheChoiceUntilItIsBack)
{
    windows->setWindows({zoomWindow(kZoom, "Zoom", {0, 0, 1280, 720}), zoomWindow(12, "Chat", {0, 0, 1280, 720})});
    show(12, Qt::green);
    windows->setFrontOrder(std::vector<WindowId>{kZoom, 12});
    screens->start(zoom(), false);
    at(2000);
    ASSERT_EQ(pictures->pictureRequests().back().id, kZoom);
    // The last argument marks the Zoom window as not on screen. While it is off, no picture is
    // taken and the other window is not chosen in its place.
    windows->setWindows(
        {zoomWindow(kZoom, "Zoom", {0, 0, 1280, 720}, false), zoomWindow(12, "Chat", {0, 0, 1280, 720})});
    windows->setFrontOrder(std::vector<WindowId>{12});
    at(6000);
    EXPECT_EQ(pictureCount(), 1u);
    windows->setWindows({zoomWindow(kZoom, "Zoom", {0, 0, 1280, 720}), zoomWindow(12, "Chat", {0, 0, 1280, 720})});
    // Although the other window is now in front, the earlier choice is kept once the Zoom window
    // is back.
    windows->setFrontOrder(std::vector<WindowId>{12, kZoom});
    at(8000);
    EXPECT_EQ(pictures->pictureRequests().back().id, kZoom);
}

TEST(KeyScreenMessage, IsTheFixedTextAroundStandardBase64)
{
    // The input bytes encode to text with '+', '/' and padding, which shows the standard base64
    // alphabet is used, not the URL-safe one, between the fixed prefix and suffix.
    EXPECT_EQ(
        keyScreenMessage(QByteArray("\xfb\xff\xbe?", 4)),
        R"({"trigger":"realtime_video.per_participant","data":{"source":"screenshare","format":"jpeg","frame":"+/++Pw==","keep":true}})");
}

}  // namespace
