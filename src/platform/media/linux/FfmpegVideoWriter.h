#pragma once

#include "platform/media/VideoWriter.h"

namespace norvex {

// H.264 High through libx264 (average bit rate, a key frame forced by presentation time) in an
// MP4 file through libavformat; pictures converted to 4:2:0 by libswscale. Encoding runs on the
// caller's thread; finishing runs on a thread of its own so the caller can stop waiting.
class FfmpegVideoWriters final : public VideoWriters {
public:
    std::unique_ptr<VideoWriter> create(const std::string& path, const VideoSettings& settings) override;
};

}  // namespace norvex
