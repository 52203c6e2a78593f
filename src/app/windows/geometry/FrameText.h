#pragma once

#include "app/windows/geometry/PanelGeometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace norvex {

// The text forms in which frames and points are remembered: "{{x, y}, {w, h}}" and "{x, y}", with
// numbers in their shortest exact decimal form, independent of the locale.
std::string frameText(const Frame& frame);
std::string pointText(const Point& point);

// Nothing unless the text holds that form with finite numbers.
std::optional<Frame> parseFrame(std::string_view text);
std::optional<Point> parsePoint(std::string_view text);

}  // namespace norvex
