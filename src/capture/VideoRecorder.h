#pragma once

#include "capture/CallDetector.h"
#include "platform/x11/WindowServer.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace norvex {

class VideoUpload;
class VideoWriter;
class VideoWriters;
class WindowPictures;
class WindowStream;
struct VideoFrame;
enum class WindowStreamError : int;

// Records the call's meeting window as one H.264 MP4 file per session (at most 10 frames per
// second, 1280 pixels on the longest side), hands it over to the Unsent folder when the session
// ends and starts its upload. Every step runs on the recorders' shared queue ("norvex.video").
class VideoRecorder final : public std::enable_shared_from_this<VideoRecorder> {
public:
    struct Dependencies {
        std::shared_ptr<Scheduler> queue;    // shared by all recorders; run an empty sync() on it to wait for them
        std::shared_ptr<Scheduler> main;     // where onApp runs
        std::shared_ptr<const Clock> clock;  // the window pictures' capture clock, and wall time
        std::shared_ptr<WindowServer> windows;
        std::shared_ptr<WindowPictures> pictures;
        std::shared_ptr<VideoWriters> writers;
        std::shared_ptr<VideoUpload> upload;
    };

    static constexpr Millis kTick{2000};
    static constexpr Millis kLeeway{300};
    static constexpr Millis kFrameInterval{100};
    static constexpr Millis kFinishTimeout{30000};
    static constexpr int kUploadTries = 4;

    // `site` is one of ORIGINS, `token` the session token; the token names the files.
    static std::shared_ptr<VideoRecorder> make(std::string site, std::string token, Dependencies dependencies);
    ~VideoRecorder();

    // Set before start(). Main thread: the recorded application's name when a capture starts, none
    // when it ends or fails to start.
    std::function<void(std::optional<std::string>)> onApp;

    // Any thread; each posts to the queue. start() once: the first tick comes at once.
    void start(std::optional<CallDetector::Call> call, bool paused);
    // A running capture goes on whatever the new call is.
    void setCall(std::optional<CallDetector::Call> call);
    // While paused, frames are dropped and no capture begins; the file stays open.
    void setPaused(bool paused);
    // Final: finishes the file, moves it to Unsent and starts its upload.
    void finish();
    // Final: finishes and deletes the file.
    void discard();

    // The video's size for a window of these pixel lengths: at most 1280 on the longest side, never
    // enlarged, each side even and at least 2.
    static std::pair<int, int> size(double width, double height);

    // The recorder's built-in cases; each failed one prints its line.
    static bool selfCheck();

private:
    VideoRecorder(std::string site, std::string token, Dependencies dependencies);
    // Queue.
    void tick();
    void begin(const std::vector<WindowInfo>& windows, const std::string& prefix, const std::string& app);
    void take(const VideoFrame& frame, std::uint64_t stream);
    void streamStopped(WindowStreamError error, std::uint64_t stream);
    void open(std::int64_t frameTimeMs);
    void giveUp();
    void endSegment();
    // False when already stopped; otherwise stops for good and ends the segment.
    bool stopRecording();
    std::string recordingFile() const;
    void tellApp(std::optional<std::string> app);

    const std::string site_;
    const std::string token_;
    const Dependencies deps_;

    // Queue only.
    TimerHandle timer_;
    std::optional<CallDetector::Call> call_;
    bool paused_ = false;
    bool stopped_ = false;
    bool segmentDone_ = false;
    std::unique_ptr<WindowStream> stream_;
    std::uint64_t streamNumber_ = 0;  // tells the current stream's reports from a replaced one's
    std::optional<WindowId> windowId_;
    std::string app_;
    std::pair<int, int> size_{0, 0};
    std::unique_ptr<VideoWriter> writer_;
    std::optional<std::int64_t> startedAt_;
};

}  // namespace norvex
