#pragma once

#include <functional>

namespace norvex {

// The desktop's switch for assistive technology, which lets this app read other windows' page
// trees. Main thread; nothing here waits for the desktop.
class AccessibilitySwitch {
public:
    virtual ~AccessibilitySwitch() = default;

    // Turns it on; `done` learns whether the desktop took it.
    virtual void turnOn(std::function<void(bool accepted)> done) = 0;
};

}  // namespace norvex
