// The video writer writes files that libavformat reads back as promised.
#include "platform/media/linux/FfmpegVideoWriter.h"
#include "platform/media/linux/FrameConverter.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "support/VideoFileFacts.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>

using namespace norvex;
using namespace norvex::test;

namespace {

// A picture that differs from every other one: a square moving over a coloured ground.
QImage movingPicture(int width, int height, int step, QColor ground = QColor(30, 90, 160))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    // The white 60×60 square moves 17 pixels right and 11 down per step and wraps by modulo.
    // std::max(1, ...) keeps the divisor positive for pictures narrower or shorter than 61 pixels,
    // such as 3×1. For step 2 at 320×180: x = 34 % 260 = 34 and y = 22 % 120 = 22.
    painter.fillRect((step * 17) % std::max(1, width - 60), (step * 11) % std::max(1, height - 60), 60, 60, Qt::white);
    return image;
}

std::string videoPath(const std::string& name)
{
    return testHome() + "/" + name;
}

// Two seconds of video at 10 frames per second; true when the writer says the file is complete.
bool writeTwoSeconds(const std::string& path)
{
    // Writes 20 frames 100 ms apart from time 0. Any refusal ends the run with false; only a
    // finish within 30 seconds that leaves the status Completed gives true.
    FfmpegVideoWriters writers;
    auto writer = writers.create(path, VideoSettings{320, 180});
    if (!writer || !writer->start(0)) return false;
    for (int i = 0; i < 20; ++i)
        if (!writer->append({movingPicture(320, 180, i), i * 100})) return false;
    return writer->finish(Millis(30000)) && writer->status() == VideoWriterStatus::Completed;
}

bool near(const QColor& seen, const QColor& wanted, int tolerance = 12)
{
    // A tolerance of 12 per channel allows for the colour drift of lossy H.264 encoding and
    // decoding.
    return std::abs(seen.red() - wanted.red()) <= tolerance && std::abs(seen.green() - wanted.green()) <= tolerance &&
           std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

TEST(FrameFitTest, PicturesKeepTheirAspectInTheVideo)
{
    struct Case {
        int sourceWidth, sourceHeight, videoWidth, videoHeight;
        QRect fit;
    };
    // Each case gives the rectangle that the scaled source fills inside the video, kept whole and
    // centred. 1000×1000 into 1280×720 becomes 720×720 with (1280 − 720) / 2 = 280 on the left.
    // 2560×720 becomes 1280×360 with (720 − 360) / 2 = 180 above. A zero-sized source fills the
    // whole video.
    const Case cases[] = {
        {1920, 1080, 1280, 720, {0, 0, 1280, 720}},  {1000, 1000, 1280, 720, {280, 0, 720, 720}},
        {2560, 720, 1280, 720, {0, 180, 1280, 360}}, {1001, 701, 1000, 700, {0, 0, 1000, 700}},
        {5000, 1, 1280, 2, {0, 0, 1280, 2}},         {0, 0, 2, 2, {0, 0, 2, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitInto(c.sourceWidth, c.sourceHeight, c.videoWidth, c.videoHeight), c.fit)
            << c.sourceWidth << " × " << c.sourceHeight;
    }
}

TEST(FfmpegVideoWriterTest, WritesHighProfileH264WithKeyFramesAtMostFiveSecondsApart)
{
    const std::string path = videoPath("steady.mp4");
    FfmpegVideoWriters writers;
    auto writer = writers.create(path, VideoSettings{640, 360});
    ASSERT_TRUE(writer);
    // A start time far from zero shows that file times count from start: the first frame lands at
    // 0.
    const std::int64_t startMs = 5'000'000;
    ASSERT_TRUE(writer->start(startMs));
    // 12 s at 10 frames per second, each 100 ms apart give or take a tick's lateness.
    for (int i = 0; i < 120; ++i) {
        // The lateness (i % 3) * 7 adds 0, 7 or 14 ms; frame 119 has 119 % 3 = 2, so the last time
        // is 11900 + 14.
        ASSERT_TRUE(writer->append({movingPicture(640, 360, i), startMs + i * 100 + (i % 3) * 7}));
    }
    ASSERT_TRUE(writer->finish(Millis(30000)));
    EXPECT_EQ(writer->status(), VideoWriterStatus::Completed);

    const auto facts = readVideoFile(path);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->h264);
    EXPECT_TRUE(facts->highProfile);
    EXPECT_EQ(facts->width, 640);
    EXPECT_EQ(facts->height, 360);
    ASSERT_EQ(facts->frameTimesMs.size(), 120u);
    EXPECT_EQ(facts->frameTimesMs.front(), 0);
    EXPECT_EQ(facts->frameTimesMs.back(), 11900 + 14);
    EXPECT_GE(facts->keyFrameTimesMs.size(), 3u);
    // Across the 11.914 s file there must be at least three key frames and no gap between them
    // above 5000 ms.
    EXPECT_LE(facts->longestKeyFrameGapMs(), 5000);
}

TEST(FfmpegVideoWriterTest, FramesOfAnotherSizeAreFittedOnBlackAndLateFramesDropped)
{
    const std::string path = videoPath("fitted.mp4");
    FfmpegVideoWriters writers;
    auto writer = writers.create(path, VideoSettings{640, 360});
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->start(1000));
    QImage square(400, 400, QImage::Format_RGB32);
    square.fill(QColor(200, 40, 40));
    ASSERT_TRUE(writer->append({square, 1000}));
    EXPECT_FALSE(writer->append({square, 1000})) << "a frame at the same time";
    EXPECT_FALSE(writer->append({square, 900})) << "a frame from before";
    EXPECT_FALSE(writer->append({QImage(), 1200})) << "an empty picture";
    // Refused frames do not fail the writer: its status stays Writing and the next later frame is
    // still taken.
    EXPECT_EQ(writer->status(), VideoWriterStatus::Writing);
    ASSERT_TRUE(writer->append({movingPicture(1280, 720, 1), 1300}));
    ASSERT_TRUE(writer->finish(Millis(30000)));

    const auto facts = readVideoFile(path);
    ASSERT_TRUE(facts);
    // Only the frames given at 1000 and 1300 were taken, so their file times are 0 and 300.
    EXPECT_EQ(facts->frameTimesMs, (std::vector<std::int64_t>{0, 300}));
    const auto first = decodeVideoFrame(path, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(640, 360));
    // The 400×400 square scales to 360×360, centred from x 140 to 500. So (320, 180) falls in the
    // red, and x 20 and 620 fall in the black sides.
    EXPECT_TRUE(near(first->pixelColor(320, 180), QColor(200, 40, 40)))
        << first->pixelColor(320, 180).name().toStdString();
    EXPECT_TRUE(near(first->pixelColor(20, 180), Qt::black)) << "the sides are black";
    EXPECT_TRUE(near(first->pixelColor(620, 180), Qt::black));
}

TEST(FfmpegVideoWriterTest, TheSmallestVideoTakesATinyPicture)
{
    const std::string path = videoPath("tiny.mp4");
    FfmpegVideoWriters writers;
    // A 2×2 video takes a 1×1 and a 3×1 picture, each of which must be fitted rather than refused.
    auto writer = writers.create(path, VideoSettings{2, 2});
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->start(0));
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::white);
    ASSERT_TRUE(writer->append({dot, 0}));
    ASSERT_TRUE(writer->append({movingPicture(3, 1, 2), 100}));
    ASSERT_TRUE(writer->finish(Millis(30000)));
    const auto facts = readVideoFile(path);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 2);
    EXPECT_EQ(facts->height, 2);
    EXPECT_EQ(facts->frameTimesMs.size(), 2u);
}

TEST(FfmpegVideoWriterTest, RefusesWhatCannotBeWritten)
{
    FfmpegVideoWriters writers;
    EXPECT_FALSE(writers.create(videoPath("no/such/folder/x.mp4"), VideoSettings{640, 360}));
    // An odd width and a zero size are both refused at create, before any file is written.
    EXPECT_FALSE(writers.create(videoPath("odd.mp4"), VideoSettings{641, 360}));
    EXPECT_FALSE(writers.create(videoPath("empty.mp4"), VideoSettings{0, 0}));

    // Never started, then given up: nothing more is taken.
    auto writer = writers.create(videoPath("cancelled.mp4"), VideoSettings{320, 180});
    ASSERT_TRUE(writer);
    // Before start the writer takes no frames, and after cancel neither start nor finish succeeds.
    EXPECT_FALSE(writer->readyForMoreFrames());
    EXPECT_FALSE(writer->append({movingPicture(320, 180, 0), 0}));
    writer->cancel();
    EXPECT_EQ(writer->status(), VideoWriterStatus::Cancelled);
    EXPECT_FALSE(writer->start(0));
    EXPECT_FALSE(writer->finish(Millis(1000)));
}

TEST(FfmpegVideoWriterTest, AFullDiskFailsTheFileInsteadOfCompletingIt)
{
    const std::string whole = videoPath("whole.mp4");
    ASSERT_TRUE(writeTwoSeconds(whole));
    const auto wholeBytes = static_cast<off_t>(std::filesystem::file_size(whole));
    const struct {
        const char* name;
        off_t roomBytes;
    } cases[] = {
        {"full while frames go in", wholeBytes / 3},
        {"full at the index written last", wholeBytes - 64},
    };
    for (const auto& c : cases) {
        const std::string path = videoPath(std::string("full-") + std::to_string(c.roomBytes) + ".mp4");
        // runWithFileSizeLimit lets the file grow only to roomBytes. One limit runs out while
        // frames go in; the other runs out 64 bytes short of the whole file, at its very end.
        // Neither run may report a completed file.
        const int completed = runWithFileSizeLimit(c.roomBytes, [&] { return writeTwoSeconds(path) ? 1 : 0; });
        EXPECT_EQ(completed, 0) << c.name;
    }
}

}  // namespace
