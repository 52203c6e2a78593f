#pragma once

#include "platform/ScreenRect.h"

#include <string>

namespace norvex {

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
