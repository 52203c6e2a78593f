#pragma once

#include "platform/desktop/Alerts.h"

namespace norvex {

// Said when Screen Recording is asked for where pictures of windows cannot be taken.
Alert screenRecordingMissingAlert();

// Offers to switch the desktop's accessibility interface on; button 0 switches it on.
Alert accessibilityRequestAlert();
inline constexpr int kAccessibilitySwitchOnButton = 0;

}  // namespace norvex
