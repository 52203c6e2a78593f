/*
 * Works out what a display block shows, without widgets: bar values as short text, chart heights,
 * line-chart categories and which of them get labels, the picture's address, and the content kind
 * named by a block's kind string. Each function depends only on its arguments.
 */
#include "views/display/BlockLook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace norvex::BlockLook {

std::string number(double value)
{
    // Whole values below 10^12 print as integers: 3.0 gives "3" and -0.0 gives "0". Larger or
    // non-finite values fall through to the decimal path.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e12) {
        return std::to_string(static_cast<long long>(value));
    }
    // Even the widest %.2f output, for the largest negative double, stays well under 512 bytes.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    // Only a fractional part loses its zeros: "1000000000000.00" keeps its integer digits.
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string barAnnotation(double value, const std::string& unit)
{
    return unit.empty() ? number(value) : number(value) + " " + unit;
}

int barsChartHeight(size_t barCount)
{
    // There is room for at least one bar: 0 bars give 36 pixels, 3 bars give 92.
    return static_cast<int>(std::max<size_t>(1, barCount)) * 28 + 8;
}

std::vector<std::string> lineCategories(const std::vector<Display::Series>& series)
{
    std::vector<std::string> order;
    std::set<std::string> seen;
    for (const auto& one : series)
        for (const auto& point : one.points)
            if (seen.insert(point.x).second) order.push_back(point.x);
    return order;
}

std::vector<size_t> labelledCategories(size_t count, size_t wanted)
{
    std::vector<size_t> picked;
    if (count == 0 || wanted == 0) return picked;
    if (count <= wanted) {
        for (size_t i = 0; i < count; ++i) picked.push_back(i);
        return picked;
    }
    // One slot cannot span first and last, so wanted = 1 still picks both ends.
    const size_t slots = std::max<size_t>(2, wanted);
    for (size_t k = 0; k < slots; ++k) {
        // Slot k lands at k*(count-1)/(slots-1), rounded: count 10 and wanted 5 give 0, 2, 5, 7,
        // 9.
        const size_t index = static_cast<size_t>(std::llround(double(k) * double(count - 1) / double(slots - 1)));
        if (picked.empty() || picked.back() != index) picked.push_back(index);
    }
    return picked;
}

bool lineLegendVisible(const std::vector<Display::Series>& series)
{
    return series.size() >= 2;
}

std::optional<QUrl> imageAddress(const Display::Block& block, const std::optional<QUrl>& folder)
{
    if (!block.image || !folder) return std::nullopt;
    return Display::imageURL(block.image->src, *folder);
}

std::string imageFailureText(const Display::Image& image)
{
    return image.alt.empty() ? "Image" : image.alt;
}

Content content(const std::string& kind)
{
    if (kind == "text") return Content::text;
    if (kind == "list") return Content::list;
    if (kind == "table") return Content::table;
    if (kind == "bars") return Content::bars;
    if (kind == "line") return Content::line;
    if (kind == "image") return Content::image;
    return Content::none;
}

}  // namespace norvex::BlockLook
