#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The call in progress: the application's display name and its bundle identifier.
struct DetectedCall {
    std::string app;
    std::string bundle;
    bool operator==(const DetectedCall&) const = default;
};

// What the call detector sees now.
struct CallScan {
    std::optional<DetectedCall> call;
    std::vector<std::string> using_;  // the other processes that take audio input
};

// Key screens of one session. Main thread; the work happens on its own queue.
class KeyScreensControl {
public:
    virtual ~KeyScreensControl() = default;
    virtual void start(const std::optional<DetectedCall>& call, bool paused) = 0;
    virtual void setCall(const std::optional<DetectedCall>& call) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void stop() = 0;
};

// The meeting window's video of one session. Main thread; the work happens on the shared video queue.
class VideoControl {
public:
    virtual ~VideoControl() = default;
    // `onApp` runs on the main thread with the recorded window's application, nothing when it stops.
    virtual void setOnApp(std::function<void(const std::optional<std::string>&)> onApp) = 0;
    virtual void start(const std::optional<DetectedCall>& call, bool paused) = 0;
    virtual void setCall(const std::optional<DetectedCall>& call) = 0;
    virtual void setPaused(bool paused) = 0;
    // Finishes the file and hands it to the upload.
    virtual void finish() = 0;
    // Stops and deletes the unfinished file.
    virtual void discard() = 0;
};

// Screen capture as the app uses it. Main thread.
class AppCapture {
public:
    virtual ~AppCapture() = default;

    virtual CallScan scan() = 0;
    virtual std::shared_ptr<KeyScreensControl> makeKeyScreens(const std::string& socketAddress) = 0;
    virtual std::shared_ptr<VideoControl> makeVideo(const std::string& site, const std::string& token) = 0;
    // Returns when everything queued on the video queue so far has run.
    virtual void waitForVideoQueue() = 0;
    // Sends videos left from earlier runs, in the background.
    virtual void sendLeftovers() = 0;
    virtual bool screenRecordingAllowed() = 0;
    // The desktop's last answer, never waiting for it; `changed` runs on the main thread when a new
    // answer differs.
    virtual bool accessibilityTrusted() = 0;
    virtual void setOnAccessibilityChange(std::function<void()> changed) = 0;
};

}  // namespace norvex
