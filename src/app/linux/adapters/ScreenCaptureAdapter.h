#pragma once

#include "app/core/AppCapture.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <memory>

namespace norvex {

class AccessibilityStatus;
class AccessibilityTree;
class CaptureClients;
class VideoUpload;
class VideoWriters;
class WebSocketFactory;
class WindowPictures;
class WindowServer;

// Screen capture as the app uses it, over the call detector, key screens, the window's video and
// its upload. Main thread; the work itself runs on the two queues.
class ScreenCaptureAdapter final : public AppCapture {
public:
    struct Parts {
        std::shared_ptr<Scheduler> main;
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<CaptureClients> clients;
        std::shared_ptr<WindowServer> windows;  // it also answers whether the screen may be captured
        std::shared_ptr<WindowPictures> pictures;
        std::shared_ptr<AccessibilityTree> accessibility;
        std::shared_ptr<AccessibilityStatus> accessibilityStatus;  // whether the trees are published
        std::shared_ptr<WebSocketFactory> sockets;
        std::shared_ptr<VideoWriters> writers;
        std::shared_ptr<VideoUpload> upload;
        std::shared_ptr<Scheduler> screensQueue;  // "norvex.screens", one session at a time
        std::shared_ptr<Scheduler> videoQueue;    // "norvex.video", shared by every recorder
    };

    explicit ScreenCaptureAdapter(Parts parts) : parts_(std::move(parts)) {}

    CallScan scan() override;
    std::shared_ptr<KeyScreensControl> makeKeyScreens(const std::string& socketAddress) override;
    std::shared_ptr<VideoControl> makeVideo(const std::string& site, const std::string& token) override;
    void waitForVideoQueue() override;
    void sendLeftovers() override;
    bool screenRecordingAllowed() override;
    bool accessibilityTrusted() override;
    void setOnAccessibilityChange(std::function<void()> changed) override;

private:
    const Parts parts_;
};

}  // namespace norvex
