#pragma once

#include "site/Display.h"

#include <QUrl>

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// What a display block shows, worked out without widgets.
namespace BlockLook {

// A bar's value as text: whole numbers plainly, others to two decimals without trailing zeros.
std::string number(double value);
// The annotation at a bar's end: the number and the unit, when there is one.
std::string barAnnotation(double value, const std::string& unit);
// Device-independent pixels.
int barsChartHeight(size_t barCount);
constexpr int kLineChartHeight = 170;
// Room kept free after the longest bar for its annotation.
constexpr int kBarAnnotationRoom = 56;

// The x values of all series in the order they first appear.
std::vector<std::string> lineCategories(const std::vector<Display::Series>& series);
// Which of `count` categories carry a label: about `wanted` of them, evenly spread, first and last
// included.
std::vector<size_t> labelledCategories(size_t count, size_t wanted = 5);
bool lineLegendVisible(const std::vector<Display::Series>& series);

// The picture's address, or nothing when the block draws no picture.
std::optional<QUrl> imageAddress(const Display::Block& block, const std::optional<QUrl>& folder);
// The failure label's text.
std::string imageFailureText(const Display::Image& image);

enum class Content { text, list, table, bars, line, image, none };
Content content(const std::string& kind);

}  // namespace BlockLook
}  // namespace norvex
