#include "views/look/FlowArrange.h"

#include <algorithm>

namespace norvex {

FlowArrangement arrangeFlow(int width, const std::vector<QSize>& sizes, int spacing)
{
    FlowArrangement arrangement;
    arrangement.frames.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int widest = 0;
    for (const QSize& size : sizes) {
        if (x > 0 && x + size.width() > width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        arrangement.frames.emplace_back(x, y, size.width(), size.height());
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
        widest = std::max(widest, x - spacing);
    }
    arrangement.size = sizes.empty() ? QSize(0, 0) : QSize(widest, y + rowHeight);
    return arrangement;
}

}  // namespace norvex
