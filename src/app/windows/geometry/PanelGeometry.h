#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace norvex {

// A rectangle in screen points with the origin at the bottom left of the primary screen and y
// growing upward: the coordinates in which window frames are placed and remembered.
struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const Frame&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// The screens as the windows see them: the area each one leaves to windows (its visible frame),
// in the system's order, and which of them is the main one.
struct ScreenLayout {
    std::vector<Frame> visible;
    std::optional<std::size_t> main;

    // The main screen's visible frame, else the first screen's, else nothing.
    std::optional<Frame> defaultVisible() const;
    // The same, with the fallback area standing in when there is no screen at all.
    Frame defaultOrFallback() const;
};

namespace PanelSizes {
inline constexpr Frame kFallbackVisible{0, 0, 1440, 900};
inline constexpr double kSessionWidth = 380;
inline constexpr double kSessionHeight = 560;
inline constexpr double kSessionMinWidth = 340;
inline constexpr double kSessionMinHeight = 380;
inline constexpr double kBubble = 52;
inline constexpr double kDisplayWidth = 420;
inline constexpr double kDisplayHeight = 480;
inline constexpr double kDisplayMinWidth = 300;
inline constexpr double kDisplayMinHeight = 260;
inline constexpr double kWideMax = 720;
}  // namespace PanelSizes

// The overlap of two rectangles; zero-sized when they do not meet.
Frame intersection(const Frame& a, const Frame& b);

// Enough of `r` lies on some screen to grab it: more than 120 pt wide and 80 pt tall.
bool onScreen(const Frame& r, const ScreenLayout& screens);

// `r` moved (and shrunk where needed) into the visible frame of the screen it overlaps most; ties
// keep the earlier screen. Unchanged when there is no screen.
Frame clamped(const Frame& r, const ScreenLayout& screens);

// The session panel's first frame: the remembered one when it is big enough and on screen, else the
// default size 16 pt from the right and 12 pt from the top of the default screen's visible area.
Frame startFrame(const std::optional<Frame>& remembered, const ScreenLayout& screens);

// The frame a window is placed from: `current` while it is on screen, else `start`.
Frame baseFrame(const Frame& current, const Frame& start, const ScreenLayout& screens);

// The bubble's frame: at the remembered origin while its square touches a screen, else in the
// top-right corner of `panelBase`.
Frame miniFrame(const std::optional<Point>& rememberedOrigin, const Frame& panelBase, const ScreenLayout& screens);

// A display panel's first frame: the remembered one when big enough and on screen, else left of
// `panelBase`, the `index`-th open display shifted 24 pt left and 28 pt down per step.
Frame displayStartFrame(const std::optional<Frame>& remembered, const Frame& panelBase, int index,
                        const ScreenLayout& screens);

// The session panel grown for agent setup within `visible`: up to 720 × 720, its top-right corner
// kept, 12 pt from the visible area's edges.
Frame widenedFrame(const Frame& current, const Frame& visible);

// The visible frame of the window's screen (the one `r` overlaps most, when it overlaps any), else
// the default screen's, else the fallback.
Frame windowScreenFrame(const Frame& r, const ScreenLayout& screens);

}  // namespace norvex
