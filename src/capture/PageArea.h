#pragma once

#include "platform/ScreenRect.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <optional>

namespace norvex {

class AccessibilityTree;

// The page's own frame in a browser window: the largest web page in the window's accessibility
// tree, found breadth first within fixed bounds so that a huge or hanging page cannot hold key
// screens up for long.
class PageArea {
public:
    static constexpr int kMostElements = 4000;
    static constexpr int kDeepestExpanded = 13;  // elements one level deeper are looked at, not opened
    static constexpr Millis kSearchBudget{2000};

    // The largest web page area of the application's window at `window` (within 4 points); none
    // when there is no such window or page, or the tree cannot be read.
    static std::optional<ScreenRect> frame(AccessibilityTree& tree, const Clock& clock, int pid,
                                           const ScreenRect& window);
};

}  // namespace norvex
