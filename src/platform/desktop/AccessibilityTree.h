#pragma once

#include "platform/ScreenRect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// One node of another application's accessibility tree; only the tree that made it can read it.
// Holding it keeps nothing alive in the other application.
class AccessibleElement {
public:
    virtual ~AccessibleElement() = default;
};
using AccessibleRef = std::shared_ptr<const AccessibleElement>;

// The role text of a browser's web page.
inline constexpr const char* WEB_DOCUMENT_ROLE = "document web";

// Reads other applications' accessibility trees. Any thread; every read waits at most the
// per-request time-out, so a hanging application costs at most that much per call. A failed
// read answers none or an empty list.
class AccessibilityTree {
public:
    virtual ~AccessibilityTree() = default;

    // Whether the desktop's accessibility is on, so that applications publish their trees. Waits
    // for the answer: the main thread asks an AccessibilityStatus instead.
    virtual bool trusted() = 0;
    // The top-level windows of the application of process `pid`, in the application's order.
    virtual std::vector<AccessibleRef> windows(int pid) = 0;
    // The element's role as a lower-case text ("frame", "document web").
    virtual std::optional<std::string> role(const AccessibleRef& element) = 0;
    // The element's rectangle in screen points.
    virtual std::optional<ScreenRect> frame(const AccessibleRef& element) = 0;
    virtual std::vector<AccessibleRef> children(const AccessibleRef& element) = 0;
};

}  // namespace norvex
