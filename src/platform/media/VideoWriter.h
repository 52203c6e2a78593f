#pragma once

#include "platform/VideoFrame.h"
#include "util/Scheduler.h"

#include <cstdint>
#include <memory>
#include <string>

namespace norvex {

struct VideoSettings {
    // The video's size in pixels: even, at least 2 × 2. Frames of another size are scaled into it,
    // their aspect kept, on black.
    int width = 2;
    int height = 2;
    int averageBitsPerSecond = 600000;
    // A key frame comes at the latest this long after the previous one, as long as frames keep
    // coming at the expected rate.
    Millis maxKeyFrameInterval{5000};
    int expectedFramesPerSecond = 10;
    bool operator==(const VideoSettings&) const = default;
};

enum class VideoWriterStatus { Ready, Writing, Failed, Completed, Cancelled };

// One H.264 (High profile) MP4 file being written. Used from one thread at a time (the owner's).
class VideoWriter {
public:
    virtual ~VideoWriter() = default;

    // Begins the file; the frame time `firstFrameTimeMs` becomes the video's time zero. False when
    // writing cannot begin; errorCode() tells why.
    virtual bool start(std::int64_t firstFrameTimeMs) = 0;
    // Whether a frame handed in now would be taken.
    virtual bool readyForMoreFrames() const = 0;
    // Encodes one frame at its capture time. A frame that is not later than the previous one is
    // dropped. False when the frame was not taken; a failure also turns the status to Failed.
    virtual bool append(const VideoFrame& frame) = 0;
    // Writes out what is pending and closes the file, waiting at most `timeout`. True when the
    // file is complete (status Completed).
    virtual bool finish(Millis timeout) = 0;
    // Gives up on the file; the caller deletes it.
    virtual void cancel() = 0;
    virtual VideoWriterStatus status() const = 0;
    // The failing call's error code; 0 without an error.
    virtual int errorCode() const = 0;
};

// Makes video writers. Any thread.
class VideoWriters {
public:
    virtual ~VideoWriters() = default;
    // A writer for a new MP4 file at `path` (the folder must exist; an existing file is replaced),
    // or null when the file cannot be created or the encoder is missing.
    virtual std::unique_ptr<VideoWriter> create(const std::string& path, const VideoSettings& settings) = 0;
};

}  // namespace norvex
