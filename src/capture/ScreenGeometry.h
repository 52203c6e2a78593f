#pragma once

#include <string>

namespace norvex {

// A rectangle in screen points: origin at the top-left of the screen space, y growing downwards.
// On X11 a point is a pixel, but page areas and scaled pictures bring fractions.
struct PointRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const PointRect&) const = default;
};

// A rectangle of a picture's pixels, origin at its top-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// "(2, 160, 2876, 1638)", as check output writes rectangles.
std::string rectText(const PixelRect& rect);

}  // namespace norvex
