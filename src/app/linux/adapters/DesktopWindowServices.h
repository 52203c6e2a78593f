#pragma once

#include "app/windows/WindowServices.h"

#include <memory>

namespace norvex {

// The window services of the desktop the program runs on: the real pages, the desktop's motion
// setting, `browser` for the windows' links and, on an X server, the floating window hints.
WindowServices desktopWindowServices(std::shared_ptr<Scheduler> main, std::shared_ptr<const Clock> clock,
                                     std::shared_ptr<HttpClient> http, std::shared_ptr<Defaults> defaults,
                                     BrowserOpener browser);

}  // namespace norvex
