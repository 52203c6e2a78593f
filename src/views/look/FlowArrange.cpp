#include "views/look/FlowArrange.h"

#include <algorithm>

namespace norvex {

namespace {

// Hands the room the row of frames [first, end) leaves within `width` to its stretching items,
// moving the frames after each one along; a row without any moves whole to the trailing edge when
// `edge` says so. Returns how wide the row is, not counting that move.
int fillRow(std::vector<QRect>& frames, const std::vector<FlowItem>& items, size_t first, size_t end, int width,
            FlowEdge edge)
{
    if (first == end) return 0;
    const int extent = frames[end - 1].right() + 1;
    const int room = width - extent;
    int shares = 0;
    for (size_t i = first; i < end; ++i) shares += items[i].stretch;
    if (room <= 0) return extent;
    if (shares == 0) {
        if (edge == FlowEdge::trailing)
            for (size_t i = first; i < end; ++i) frames[i].translate(room, 0);
        return extent;
    }
    int given = 0;
    int sharesLeft = shares;
    for (size_t i = first; i < end; ++i) {
        frames[i].translate(given, 0);
        if (items[i].stretch == 0) continue;
        sharesLeft -= items[i].stretch;
        // The last stretching item takes what rounding left.
        const int extra = sharesLeft == 0 ? room - given : room * items[i].stretch / shares;
        frames[i].setWidth(frames[i].width() + extra);
        given += extra;
    }
    return width;
}

}  // namespace

FlowArrangement arrangeFlow(int width, const std::vector<FlowItem>& items, int spacing, FlowEdge edge)
{
    FlowArrangement arrangement;
    arrangement.frames.reserve(items.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int widest = 0;
    size_t rowStart = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        int itemWidth = items[i].ideal.width();
        if (x > 0 && x + itemWidth > width) {
            widest = std::max(widest, fillRow(arrangement.frames, items, rowStart, i, width, edge));
            rowStart = i;
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        if (x == 0 && itemWidth > width) itemWidth = std::max(width, items[i].minimumWidth);
        arrangement.frames.emplace_back(x, y, itemWidth, items[i].ideal.height());
        rowHeight = std::max(rowHeight, items[i].ideal.height());
        x += itemWidth + spacing;
    }
    widest = std::max(widest, fillRow(arrangement.frames, items, rowStart, items.size(), width, edge));
    arrangement.size = items.empty() ? QSize(0, 0) : QSize(widest, y + rowHeight);
    return arrangement;
}

FlowArrangement arrangeFlow(int width, const std::vector<QSize>& sizes, int spacing)
{
    std::vector<FlowItem> items;
    items.reserve(sizes.size());
    for (const QSize& size : sizes) items.push_back({size, size.width(), 0});
    return arrangeFlow(width, items, spacing);
}

}  // namespace norvex
