#pragma once

namespace norvex {

// A rectangle in the global screen space: origin at the top-left corner of the first screen, y
// growing downwards. On X11 a point is a pixel.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const ScreenRect&) const = default;
};

}  // namespace norvex
