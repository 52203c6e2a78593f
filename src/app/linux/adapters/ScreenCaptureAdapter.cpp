/*
 * Adapts the app's capture interface onto the call detector, key screens, video recorder and
 * upload held in `Parts`. Each call arrives as a `DetectedCall` and is rebuilt as a
 * `CallDetector::Call` with the same app and bundle. The factories hand key screens the screens
 * queue and video recorders the video queue together with the main scheduler, and wrap what they
 * make so the app only sees the control interfaces.
 */
#include "app/linux/adapters/ScreenCaptureAdapter.h"

#include "capture/CallDetector.h"
#include "capture/KeyScreens.h"
#include "capture/VideoRecorder.h"
#include "capture/VideoUpload.h"
#include "platform/desktop/AccessibilityStatus.h"
#include "platform/x11/WindowServer.h"

namespace norvex {

namespace {

// An absent call stays absent; otherwise only the app and bundle are copied across.
std::optional<CallDetector::Call> callOf(const std::optional<DetectedCall>& call)
{
    if (!call) return std::nullopt;
    return CallDetector::Call{call->app, call->bundle};
}

// Forwards each control call to the shared `KeyScreens`, converting the call on the way.
class KeyScreensAdapter final : public KeyScreensControl {
public:
    explicit KeyScreensAdapter(std::shared_ptr<KeyScreens> screens) : screens_(std::move(screens)) {}

    void start(const std::optional<DetectedCall>& call, bool paused) override { screens_->start(callOf(call), paused); }
    void setCall(const std::optional<DetectedCall>& call) override { screens_->setCall(callOf(call)); }
    void setPaused(bool paused) override { screens_->setPaused(paused); }
    void stop() override { screens_->stop(); }

private:
    std::shared_ptr<KeyScreens> screens_;
};

class VideoAdapter final : public VideoControl {
public:
    explicit VideoAdapter(std::shared_ptr<VideoRecorder> recorder) : recorder_(std::move(recorder)) {}

    void setOnApp(std::function<void(const std::optional<std::string>&)> onApp) override
    {
        // The recorder's `onApp` always holds this wrapper, so it stays callable even when `onApp`
        // is given empty.
        recorder_->onApp = [onApp = std::move(onApp)](std::optional<std::string> app) {
            if (onApp) onApp(app);
        };
    }
    void start(const std::optional<DetectedCall>& call, bool paused) override
    {
        recorder_->start(callOf(call), paused);
    }
    void setCall(const std::optional<DetectedCall>& call) override { recorder_->setCall(callOf(call)); }
    void setPaused(bool paused) override { recorder_->setPaused(paused); }
    void finish() override { recorder_->finish(); }
    void discard() override { recorder_->discard(); }

private:
    std::shared_ptr<VideoRecorder> recorder_;
};

}  // namespace

CallScan ScreenCaptureAdapter::scan()
{
    // The detector scans the capture clients; only the app and bundle of a found call and the list
    // of clients using input carry over.
    CallDetector::Scan found = CallDetector::scan(*parts_.clients);
    CallScan scan;
    if (found.call) scan.call = DetectedCall{found.call->app, found.call->bundle};
    scan.using_ = std::move(found.usingInput);
    return scan;
}

std::shared_ptr<KeyScreensControl> ScreenCaptureAdapter::makeKeyScreens(const std::string& socketAddress)
{
    // Key screens get the screens queue, not the video queue, so their work never waits behind a
    // recording's.
    return std::make_shared<KeyScreensAdapter>(KeyScreens::make(
        socketAddress,
        {parts_.screensQueue, parts_.clock, parts_.sockets, parts_.windows, parts_.pictures, parts_.accessibility}));
}

std::shared_ptr<VideoControl> ScreenCaptureAdapter::makeVideo(const std::string& site, const std::string& token)
{
    // Every recorder made here shares the one video queue and the one upload from `Parts`.
    return std::make_shared<VideoAdapter>(
        VideoRecorder::make(site, token,
                            {parts_.videoQueue, parts_.main, parts_.clock, parts_.windows, parts_.pictures,
                             parts_.writers, parts_.upload}));
}

void ScreenCaptureAdapter::waitForVideoQueue()
{
    // The task is empty: the call matters only in how `sync` orders it against the work already on
    // the video queue.
    parts_.videoQueue->sync([] {});
}

void ScreenCaptureAdapter::sendLeftovers()
{
    parts_.upload->sendLeftovers();
}

bool ScreenCaptureAdapter::screenRecordingAllowed()
{
    return parts_.windows->screenRecordingAllowed();
}

bool ScreenCaptureAdapter::accessibilityTrusted()
{
    return parts_.accessibilityStatus->enabled();
}

void ScreenCaptureAdapter::setOnAccessibilityChange(std::function<void()> changed)
{
    // The new status is dropped and only the change is reported; a later call replaces this
    // callback.
    parts_.accessibilityStatus->onChange = [changed = std::move(changed)](bool) {
        if (changed) changed();
    };
}

}  // namespace norvex
