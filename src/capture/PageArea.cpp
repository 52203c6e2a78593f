/*
 * Finds the frame of the largest web-document element in one application's accessibility tree. It
 * first picks the top-level window whose frame matches the given one, or else the application's
 * only window. It then walks that window's descendants breadth first until the queue empties or
 * the element count or the time budget runs out. Each queue entry carries its depth so that
 * expansion can stop at a fixed depth.
 */
#include "capture/PageArea.h"

#include "platform/desktop/AccessibilityTree.h"

#include <cmath>
#include <deque>
#include <utility>

namespace norvex {

namespace {

// Each of x, y, width and height must differ by less than 4: a difference of 3.9 matches, 4 does
// not.
constexpr double kFrameTolerance = 4;

bool sameFrame(const ScreenRect& a, const ScreenRect& b)
{
    return std::fabs(a.x - b.x) < kFrameTolerance && std::fabs(a.y - b.y) < kFrameTolerance &&
           std::fabs(a.width - b.width) < kFrameTolerance && std::fabs(a.height - b.height) < kFrameTolerance;
}

double areaOf(const ScreenRect& rect)
{
    return rect.width * rect.height;
}

}  // namespace

std::optional<ScreenRect> PageArea::frame(AccessibilityTree& tree, const Clock& clock, int pid,
                                          const ScreenRect& window)
{
    // The deadline starts before the windows are listed, so that read counts against the budget
    // too.
    const auto deadline = clock.monotonicNow() + kSearchBudget;
    const std::vector<AccessibleRef> windows = tree.windows(pid);
    if (windows.empty()) return std::nullopt;
    AccessibleRef matched;
    for (const AccessibleRef& candidate : windows) {
        const std::optional<ScreenRect> frame = tree.frame(candidate);
        if (frame && sameFrame(*frame, window)) {
            matched = candidate;
            break;
        }
    }
    // With exactly one window, that window is searched even when its frame did not match.
    if (!matched && windows.size() == 1) matched = windows.front();
    if (!matched) return std::nullopt;

    std::optional<ScreenRect> best;
    std::deque<std::pair<AccessibleRef, int>> queue{{matched, 0}};
    // The count bounds the work of a huge page, the deadline the wait for a slow application.
    for (int taken = 0; !queue.empty() && taken < kMostElements && clock.monotonicNow() < deadline; ++taken) {
        const auto [element, depth] = std::move(queue.front());
        queue.pop_front();
        if (tree.role(element) == WEB_DOCUMENT_ROLE) {
            const std::optional<ScreenRect> area = tree.frame(element);
            // A tie keeps the page found first, nearer the top of the tree.
            if (area && areaOf(*area) > (best ? areaOf(*best) : 0.0)) best = area;
        }
        if (depth <= kDeepestExpanded) {
            for (AccessibleRef& child : tree.children(element)) queue.emplace_back(std::move(child), depth + 1);
        }
    }
    return best;
}

}  // namespace norvex
