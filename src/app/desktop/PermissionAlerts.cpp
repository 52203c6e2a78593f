/*
 * Builds the two permission alerts of the desktop app: a warning with a single OK button for when
 * window pictures cannot be taken, and a question whose Switch On button is the default.
 */
#include "app/desktop/PermissionAlerts.h"

namespace norvex {

Alert screenRecordingMissingAlert()
{
    Alert alert;
    alert.kind = Alert::Kind::warning;
    alert.message = "Screen Recording is not available";
    alert.details =
        "Key screens and the meeting window's video are taken from the X server, and this desktop session runs "
        "without one. The audio is recorded as usual.";
    alert.buttons = {"OK"};
    alert.cancelButton = 0;
    return alert;
}

Alert accessibilityRequestAlert()
{
    Alert alert;
    alert.message = "Switch on the desktop's accessibility interface?";
    alert.details =
        "Key screens read a browser window's page tree to crop the window to its page. That needs the desktop's "
        "accessibility interface (AT-SPI), which also lets other assistive programs read what windows show.";
    alert.buttons = {"Switch On", "Cancel"};
    alert.defaultButton = kAccessibilitySwitchOnButton;
    // Cancel sits at index 1, so dismissing the alert picks it rather than switching the interface
    // on.
    alert.cancelButton = 1;
    return alert;
}

}  // namespace norvex
