#pragma once

namespace norvex {

// Whether an X tray (the XEmbed system tray of the default screen) runs on the X server of the
// application. False on other platforms. Main thread; asks the X server without Qt's own tray
// check, which decides once per process between the X tray and a StatusNotifierItem host.
bool xembedTrayRunning();

}  // namespace norvex
