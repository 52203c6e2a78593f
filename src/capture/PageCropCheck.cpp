// The page crop's built-in cases, run by "--selfcheck".
#include "capture/PageCrop.h"

#include <cstdio>
#include <string>
#include <vector>

namespace norvex {

bool PageCrop::selfCheck()
{
    // The page starts 88 points below the window's top and runs to its bottom.
    const ScreenRect window{100, 50, 1440, 900};
    const ScreenRect page{100, 138, 1440, 812};
    std::vector<std::string> failed;
    auto expect = [&](bool passed, std::string label) {
        if (!passed) failed.push_back(std::move(label));
    };
    auto rect = [&](const ScreenRect& content, int width, int height) {
        return pixelRect(content, window, width, height);
    };

    expect(rect(page, 2880, 1800) == PixelRect{0, 176, 2880, 1624}, "Retina: points to pixels");
    expect(rect(page, 1440, 900) == PixelRect{0, 88, 1440, 812}, "1x");
    // At 1000 × 625 the vertical scale is about 0.694, so the page top 88 points down lands at
    // 61.1, floored to 61.
    const auto downscaled = rect(page, 1000, 625);
    expect(downscaled && downscaled->y == 61, "downscaled");
    expect(rect({90, 40, 1500, 960}, 2880, 1800) == PixelRect{0, 0, 2880, 1800}, "clamped to the image");
    // Near edges are floored and far edges ceiled, then clamped: 176.6 becomes 176, and a bottom
    // of 1800.2 rounds up to 1801 and is clamped to 1800.
    expect(rect({100.2, 138.3, 1439.9, 811.8}, 2880, 1800) == PixelRect{0, 176, 2880, 1624}, "fractions round outward");
    // At 2 pixels a point this is 200 × 200, enough on each side but far under 30% of the picture.
    expect(!rect({100, 138, 100, 100}, 2880, 1800), "a small frame is not the page");
    expect(!rect({5000, 5000, 800, 600}, 2880, 1800), "outside the window");
    expect(!rect({0, 0, 0, 0}, 2880, 1800), "empty");
    // 250 points become 500 pixel rows, 1,440,000 pixels against the 1,555,200 needed.
    expect(!rect({100, 50, 1440, 250}, 2880, 1800), "under 30% of the window");

    auto fixed = [&](const char* bundle) -> std::optional<PixelRect> {
        const auto content = fixedInsetContent(bundle, window);
        if (!content) return std::nullopt;
        return rect(*content, 2880, 1800);
    };
    const auto chrome = fixed("com.google.Chrome");
    // The label carries the rectangle actually produced, so a failure line shows it.
    expect(chrome == PixelRect{2, 160, 2876, 1638}, "Chrome fallback " + (chrome ? rectText(*chrome) : "none"));
    const auto safari = fixed("com.apple.Safari");
    // Safari's 50-point bar puts the page at pixel 100, above Chrome's 160.
    expect(!safari || safari->y < 160, "Safari cuts less than Chrome");
    expect(!fixedInsetContent("us.zoom.xos", window), "a native app is not cropped");
    expect(topInset("com.google.Chrome.helper") && isChromium("com.google.Chrome") && !isChromium("com.apple.Safari") &&
               !topInset("us.zoom.xos"),
           "which are browsers");

    if (failed.empty()) return true;
    std::string line = "FAIL page crop: ";
    for (size_t i = 0; i < failed.size(); ++i) line += (i ? " | " : "") + failed[i];
    line += "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    return false;
}

}  // namespace norvex
