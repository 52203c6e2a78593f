#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvex::test {

// What libavformat reads back from a video file: its first video stream's codec and size, and
// the presentation time of every packet and of the key frames, in milliseconds from the start.
struct VideoFileFacts {
    bool h264 = false;
    bool highProfile = false;
    int width = 0;
    int height = 0;
    std::vector<std::int64_t> frameTimesMs;  // in presentation order
    std::vector<std::int64_t> keyFrameTimesMs;
    // The longest time between two key frames, and from the last one to the last frame.
    std::int64_t longestKeyFrameGapMs() const;
    double durationS = 0;
};

// None when the file cannot be opened or has no video stream.
std::optional<VideoFileFacts> readVideoFile(const std::string& path);

// The picture of the frame nearest to `timeMs`, decoded; none when nothing decodes.
std::optional<QImage> decodeVideoFrame(const std::string& path, std::int64_t timeMs);

}  // namespace norvex::test
