#pragma once

#include "app/core/AppState.h"
#include "app/desktop/StatusLook.h"
#include "app/desktop/StatusMenu.h"
#include "app/desktop/tray/DesktopSessions.h"

#include <optional>
#include <string>

namespace norvex {

// The status item's state as the app holds it; `session` is what the session store shows, when
// one exists; `elapsed` the recording time as elapsedText() writes it.
StatusState statusStateOf(const AppState& app, const std::optional<StoreFacts>& session, const std::string& elapsed);

// The app's and the session store's part of the status menu; the windows and the switches are
// left at their defaults for the caller.
MenuState menuStateOf(const AppState& app, const std::optional<StoreFacts>& session, const std::string& elapsed);

}  // namespace norvex
