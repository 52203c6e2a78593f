#pragma once

#include <memory>

namespace norvex {

class AccessibilitySwitch;
class Alerts;
class App;

// Screen Recording and the desktop's accessibility interface, which key screens and the meeting
// window's video need and the audio never does; and the key-screens switch. Nothing here waits
// for the person's answer. Main thread.
class ScreenPermissions {
public:
    ScreenPermissions(std::shared_ptr<Alerts> alerts, std::shared_ptr<AccessibilitySwitch> accessibility)
        : alerts_(std::move(alerts)), accessibility_(std::move(accessibility))
    {
    }

    // Whether windows may be captured now; the first refusal of a run says what is missing.
    bool mayCaptureScreen(App& app);
    // Says what is missing, also when said before.
    void requestScreenRecording(App& app);
    // Offers to switch the accessibility interface on, unless it is on.
    void requestAccessibility(App& app);
    void toggleKeyScreens(App& app);

private:
    void sayScreenRecordingMissing();

    std::shared_ptr<Alerts> alerts_;
    std::shared_ptr<AccessibilitySwitch> accessibility_;
};

}  // namespace norvex
