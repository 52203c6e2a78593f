#include "capture/VideoRecorder.h"

#include <algorithm>
#include <cmath>

namespace norvex {

namespace {
constexpr double kLongestSide = 1280;

int evenSide(double length)
{
    // A length that is not finite or not positive gives the smallest side the encoder takes.
    if (!(length >= 2)) return 2;
    const auto whole = static_cast<long long>(std::min(length, kLongestSide));
    return static_cast<int>(whole - whole % 2);
}
}  // namespace

std::pair<int, int> VideoRecorder::size(double width, double height)
{
    // A window whose size cannot be told gets the smallest video rather than none.
    if (!std::isfinite(width) || !std::isfinite(height)) return {2, 2};
    const double longest = std::max(width, height);
    const double scale = longest > 1 ? std::min(kLongestSide / longest, 1.0) : 1.0;
    return {evenSide(width * scale), evenSide(height * scale)};
}

}  // namespace norvex
