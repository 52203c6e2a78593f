#pragma once

#include "capture/PixelRect.h"

#include <array>
#include <optional>
#include <string_view>

namespace norvex {

// Fixed rules of cutting a browser window's picture down to the page: the browsers' own bars,
// and the mapping of a page rectangle in points to the picture's pixels.
class PageCrop {
public:
    struct TopInset {
        std::string_view prefix;  // an application identifier prefix
        double points;            // the height of the browser's bars above the page
    };
    static const std::array<TopInset, 6> topInsets;

    // The inset of the first row whose prefix `bundle` starts with; none for anything but a browser.
    static std::optional<double> topInset(std::string_view bundle);
    static bool isChromium(std::string_view bundle);

    // The picture's pixels that show `content` of `window` (both in points), rounded outward and
    // clipped to the picture; none unless it is at least 200 × 200 pixels and 30% of the picture.
    static std::optional<PixelRect> pixelRect(const ScreenRect& content, const ScreenRect& window, int imageWidth,
                                              int imageHeight);

    // The page by the fixed rule: one point off the sides and the bottom, the browser's bars off
    // the top. None for anything but a browser.
    static std::optional<ScreenRect> fixedInsetContent(std::string_view bundle, const ScreenRect& window);

    // The built-in cases; on a failure prints "FAIL page crop: " and the failed labels.
    static bool selfCheck();
};

}  // namespace norvex
