/*
 * Places the app's windows in bottom-left-origin, y-up screen coordinates, where a frame's top
 * edge is maxY. Each start function uses a remembered frame only when it is big enough and
 * onScreen, and passes it through clamped; otherwise it derives a default from the default screen
 * or from the session panel's base frame. mostOverlapped picks the screen used by clamped and
 * windowScreenFrame, and intersection underlies every overlap test.
 */
#include "app/windows/geometry/PanelGeometry.h"

#include <algorithm>

namespace norvex {

namespace {

constexpr double kOnScreenWidth = 120;
constexpr double kOnScreenHeight = 80;
constexpr double kRightInset = 16;
constexpr double kTopInset = 12;
constexpr double kDisplayGap = 12;
constexpr double kDisplayStepX = 24;
constexpr double kDisplayStepY = 28;
constexpr double kWideMargin = 12;

double area(const Frame& r)
{
    return r.width * r.height;
}

// The index of the screen whose visible frame overlaps `r` most; the first one wins a tie.
std::optional<std::size_t> mostOverlapped(const Frame& r, const ScreenLayout& screens)
{
    std::optional<std::size_t> best;
    double bestArea = 0;
    for (std::size_t i = 0; i < screens.visible.size(); ++i) {
        const double overlap = area(intersection(screens.visible[i], r));
        // The first screen is taken even with zero overlap, so a frame that lies off every screen
        // still gets index 0; callers that need real overlap check the area themselves.
        if (!best || overlap > bestArea) {
            best = i;
            bestArea = overlap;
        }
    }
    return best;
}

}  // namespace

std::optional<Frame> ScreenLayout::defaultVisible() const
{
    // A main index that is out of range falls through to the first screen.
    if (main && *main < visible.size()) return visible[*main];
    if (!visible.empty()) return visible.front();
    return std::nullopt;
}

Frame ScreenLayout::defaultOrFallback() const
{
    return defaultVisible().value_or(PanelSizes::kFallbackVisible);
}

Frame intersection(const Frame& a, const Frame& b)
{
    const double x = std::max(a.x, b.x);
    const double y = std::max(a.y, b.y);
    const double maxX = std::min(a.maxX(), b.maxX());
    const double maxY = std::min(a.maxY(), b.maxY());
    // Frames that are disjoint or only touch at an edge give width and height 0; for example,
    // {0,0,100,100} and {50,50,100,100} meet in {50,50,50,50}.
    if (maxX <= x || maxY <= y) return {x, y, 0, 0};
    return {x, y, maxX - x, maxY - y};
}

bool onScreen(const Frame& r, const ScreenLayout& screens)
{
    return std::any_of(screens.visible.begin(), screens.visible.end(), [&](const Frame& visible) {
        const Frame overlap = intersection(visible, r);
        // Overlap is tested on each screen separately, never summed across screens.
        return overlap.width > kOnScreenWidth && overlap.height > kOnScreenHeight;
    });
}

Frame windowScreenFrame(const Frame& r, const ScreenLayout& screens)
{
    const auto best = mostOverlapped(r, screens);
    // The area check is needed because mostOverlapped returns the first screen even when nothing
    // overlaps.
    if (best && area(intersection(screens.visible[*best], r)) > 0) return screens.visible[*best];
    return screens.defaultOrFallback();
}

Frame clamped(const Frame& r, const ScreenLayout& screens)
{
    const auto best = mostOverlapped(r, screens);
    if (!best) return r;
    const Frame& v = screens.visible[*best];
    const double w = std::min(r.width, v.width);
    const double h = std::min(r.height, v.height);
    // The frame shrinks to fit first, then its origin is pulled inside: r {1300, 100, 380, 560} on
    // {0, 0, 1440, 900} keeps its size and moves to x 1060.
    const double x = std::min(v.maxX() - w, std::max(r.x, v.x));
    const double y = std::min(v.maxY() - h, std::max(r.y, v.y));
    return {x, y, w, h};
}

Frame startFrame(const std::optional<Frame>& remembered, const ScreenLayout& screens)
{
    using namespace PanelSizes;
    if (remembered && remembered->width >= kSessionMinWidth && remembered->height >= kSessionMinHeight &&
        onScreen(*remembered, screens)) {
        return clamped(*remembered, screens);
    }
    const Frame v = screens.defaultOrFallback();
    // On the fallback area {0, 0, 1440, 900} this gives {1044, 328, 380, 560}, with its top at
    // 888.
    return {v.maxX() - kSessionWidth - kRightInset, v.maxY() - kSessionHeight - kTopInset, kSessionWidth,
            kSessionHeight};
}

Frame baseFrame(const Frame& current, const Frame& start, const ScreenLayout& screens)
{
    return onScreen(current, screens) ? current : start;
}

Frame miniFrame(const std::optional<Point>& rememberedOrigin, const Frame& panelBase, const ScreenLayout& screens)
{
    using PanelSizes::kBubble;
    if (rememberedOrigin) {
        const Frame square{rememberedOrigin->x, rememberedOrigin->y, kBubble, kBubble};
        // Any positive overlap is enough here, a looser test than onScreen.
        const bool touches = std::any_of(screens.visible.begin(), screens.visible.end(), [&](const Frame& visible) {
            const Frame overlap = intersection(visible, square);
            return overlap.width > 0 && overlap.height > 0;
        });
        if (touches) return square;
    }
    // Because y grows upward, maxY − 52 puts the bubble's top level with the panel's top.
    return {panelBase.maxX() - kBubble, panelBase.maxY() - kBubble, kBubble, kBubble};
}

Frame displayStartFrame(const std::optional<Frame>& remembered, const Frame& panelBase, int index,
                        const ScreenLayout& screens)
{
    using namespace PanelSizes;
    if (remembered && remembered->width >= kDisplayMinWidth && remembered->height >= kDisplayMinHeight &&
        onScreen(*remembered, screens)) {
        return clamped(*remembered, screens);
    }
    // With panelBase {1044, 328, 380, 560}, index 0 gives x 612, y 408 and index 1 gives x 588, y
    // 380, before clamping.
    const Frame cascaded{panelBase.x - kDisplayWidth - kDisplayGap - kDisplayStepX * index,
                         panelBase.maxY() - kDisplayHeight - kDisplayStepY * index, kDisplayWidth, kDisplayHeight};
    return clamped(cascaded, screens);
}

Frame widenedFrame(const Frame& f, const Frame& v)
{
    const double w = std::min(v.width - 2 * kWideMargin, PanelSizes::kWideMax);
    const double h = std::min(v.height - 2 * kWideMargin, PanelSizes::kWideMax);
    // On {0, 0, 1440, 900}, f {1044, 328, 380, 560} becomes {704, 168, 720, 720}, keeping its
    // top-right corner at (1424, 888); the min/max keep the frame 12 pt inside the edges.
    const double x = std::min(v.maxX() - w - kWideMargin, std::max(f.maxX() - w, v.x + kWideMargin));
    const double y = std::min(v.maxY() - h - kWideMargin, std::max(f.maxY() - h, v.y + kWideMargin));
    return {x, y, w, h};
}

}  // namespace norvex
