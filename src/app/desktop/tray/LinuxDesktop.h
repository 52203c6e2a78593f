#pragma once

#include "app/desktop/tray/DesktopShell.h"
#include "app/linux/LinuxApp.h"

#include <memory>

namespace norvex {

// The desktop shell on the Linux desktop: the tray icon, message boxes, freedesktop notifications,
// the AT-SPI switch, the session windows, the call watch on PulseAudio and the account. The calls
// and the account parts are made when the app first needs them, once it exists. Main thread.
std::shared_ptr<DesktopShell> makeLinuxDesktop(const DesktopParts& parts);

}  // namespace norvex
