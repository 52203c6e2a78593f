/*
 * Holds the fixed rules for cutting a browser window's picture down to its page: a table of
 * top-bar heights keyed by application identifier prefix, a Chromium prefix list, and the mapping
 * of points to the picture's pixels. fixedInsetContent builds a page rectangle from the table, and
 * pixelRect turns that, or a measured page frame, into a clipped pixel rectangle, refusing one too
 * small to be the page.
 */
#include "capture/PageCrop.h"

#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace norvex {

// Rows are tried in order and the first matching prefix wins, so a prefix must come before any
// shorter one it starts with.
const std::array<PageCrop::TopInset, 6> PageCrop::topInsets{{
    {"com.google.Chrome", 80},
    {"com.microsoft.edgemac", 80},
    {"com.brave.Browser", 80},
    {"company.thebrowser.Browser", 30},
    {"com.apple.Safari", 50},
    {"org.mozilla.firefox", 75},
}};

namespace {
constexpr std::array<std::string_view, 4> kChromium{"com.google.Chrome", "com.microsoft.edgemac", "com.brave.Browser",
                                                    "company.thebrowser.Browser"};
constexpr int kSmallestSide = 200;
constexpr double kSmallestShare = 0.3;
}  // namespace

std::string rectText(const PixelRect& rect)
{
    return "(" + formatInt(rect.x) + ", " + formatInt(rect.y) + ", " + formatInt(rect.width) + ", " +
           formatInt(rect.height) + ")";
}

std::optional<double> PageCrop::topInset(std::string_view bundle)
{
    for (const TopInset& row : topInsets) {
        if (bundle.starts_with(row.prefix)) return row.points;
    }
    return std::nullopt;
}

bool PageCrop::isChromium(std::string_view bundle)
{
    return std::any_of(kChromium.begin(), kChromium.end(),
                       [&](std::string_view prefix) { return bundle.starts_with(prefix); });
}

std::optional<PixelRect> PageCrop::pixelRect(const ScreenRect& content, const ScreenRect& window, int imageWidth,
                                             int imageHeight)
{
    // Written so that NaN fails every test as well.
    if (!(window.width > 0 && window.height > 0 && imageWidth > 0 && imageHeight > 0 && content.width > 0 &&
          content.height > 0))
        return std::nullopt;
    // The x and y scales are kept apart: a 1440 × 900 window in a 2880 × 1800 picture gives 2 for
    // both, so a page top 88 points below the window lands at pixel 176.
    const double sx = imageWidth / window.width;
    const double sy = imageHeight / window.height;
    const double x = (content.x - window.x) * sx;
    const double y = (content.y - window.y) * sy;
    const double left = std::max(std::floor(x), 0.0);
    const double top = std::max(std::floor(y), 0.0);
    const double right = std::min(std::ceil(x + content.width * sx), double(imageWidth));
    const double bottom = std::min(std::ceil(y + content.height * sy), double(imageHeight));
    if (!(right > left && bottom > top)) return std::nullopt;
    const PixelRect rect{int(left), int(top), int(right - left), int(bottom - top)};
    if (rect.width < kSmallestSide || rect.height < kSmallestSide) return std::nullopt;
    // With a 2880 × 1800 picture the page needs at least 1,555,200 pixels.
    if (double(rect.width) * rect.height < kSmallestShare * imageWidth * imageHeight) return std::nullopt;
    return rect;
}

std::optional<ScreenRect> PageCrop::fixedInsetContent(std::string_view bundle, const ScreenRect& window)
{
    const std::optional<double> inset = topInset(bundle);
    if (!inset) return std::nullopt;
    // A Chrome window at (100, 50), 1440 × 900 gives (101, 130, 1438, 819): 80 points off the top
    // and 1 off each side and the bottom.
    return ScreenRect{window.x + 1, window.y + *inset, window.width - 2, window.height - *inset - 1};
}

}  // namespace norvex
