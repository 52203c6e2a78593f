#pragma once

#include <functional>

namespace norvex {

// Whether the desktop's accessibility is on, so that applications publish their trees. Asked in
// the background: nothing here waits for the accessibility bus. Main thread.
class AccessibilityStatus {
public:
    virtual ~AccessibilityStatus() = default;

    // The last answer (off until the first comes); asks afresh unless a question is under way.
    virtual bool enabled() = 0;

    // An answer came that differs from the one before.
    std::function<void(bool enabled)> onChange;
};

}  // namespace norvex
