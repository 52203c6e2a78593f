/*
 * Checks and asks for the capture permissions through the app's capture seam and the alerts, and
 * flips the key-screens switch. The two Screen Recording methods share the askedScreen flag in the
 * app's call state. mayCaptureScreen() alerts only while the flag is unset, and
 * requestScreenRecording() sets it, so later checks stay quiet.
 */
#include "app/desktop/tray/ScreenPermissions.h"

#include "app/core/App.h"
#include "app/desktop/PermissionAlerts.h"
#include "platform/desktop/AccessibilitySwitch.h"
#include "platform/desktop/Alerts.h"
#include "platform/desktop/Defaults.h"
#include "util/Log.h"

namespace norvex {

bool ScreenPermissions::mayCaptureScreen(App& app)
{
    if (app.dependencies().seams.capture->screenRecordingAllowed()) return true;
    // The flag is set before the alert, so only the first refusal in a run alerts and every later
    // one just returns false.
    bool& asked = app.state().calls.askedScreen;
    if (asked) return false;
    asked = true;
    sayScreenRecordingMissing();
    return false;
}

void ScreenPermissions::requestScreenRecording(App& app)
{
    // Set even when recording is allowed, so a later refusal in mayCaptureScreen() does not alert
    // again.
    app.state().calls.askedScreen = true;
    if (app.dependencies().seams.capture->screenRecordingAllowed()) return;
    sayScreenRecordingMissing();
}

void ScreenPermissions::sayScreenRecordingMissing()
{
    // No answer callback: the alert only informs.
    alerts_->ask(screenRecordingMissingAlert(), nullptr);
}

void ScreenPermissions::requestAccessibility(App& app)
{
    if (app.dependencies().seams.capture->accessibilityTrusted()) return;
    // The switch is asked for only when the person chose it; it lets every assistive program in.
    alerts_->ask(accessibilityRequestAlert(), [switcher = accessibility_](int button) {
        if (button != kAccessibilitySwitchOnButton) return;
        switcher->turnOn([](bool accepted) {
            log(accepted ? "accessibility: switched on" : "accessibility: the desktop did not switch it on");
        });
    });
}

void ScreenPermissions::toggleKeyScreens(App& app)
{
    Defaults& defaults = *app.dependencies().defaults;
    // The new value is the inverse of the stored switch, and setSwitch() stores it; turning on
    // leaves the start to the app, while turning off stops and drops any running screens.
    const bool on = !defaults.switchOn("keyScreens");
    app.setSwitch("keyScreens", on);
    log(std::string("capture key screens: ") + (on ? "on" : "off"));
    if (on) {
        app.startScreens();
        return;
    }
    if (auto& screens = app.state().recording.screens) {
        screens->stop();
        screens.reset();
    }
}

}  // namespace norvex
