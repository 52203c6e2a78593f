#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace norvex {

// Where a wrapping row puts its items and how much room it takes.
struct FlowArrangement {
    QSize size;
    std::vector<QRect> frames;
    bool operator==(const FlowArrangement&) const = default;
};

// One item of a wrapping row: the size it would like, the narrowest it can be and its share of the
// room its line leaves over.
struct FlowItem {
    QSize ideal;
    int minimumWidth = 0;
    int stretch = 0;
};

// The edge of its line that a row without stretching items keeps to.
enum class FlowEdge { leading, trailing };

// Items at their ideal sizes, left to right with `spacing` between them, wrapping onto a new row
// (`spacing` below the tallest of the row) when the next would pass `width`. An item first on its
// row and wider than `width` is narrowed to it, but not below its minimum, so the size can be wider
// than asked. The room a row leaves goes to its items with a stretch, in proportion to it; a row
// without any keeps to `edge`. The size is that of the rows before they move to the trailing edge.
FlowArrangement arrangeFlow(int width, const std::vector<FlowItem>& items, int spacing,
                            FlowEdge edge = FlowEdge::leading);

// Items that keep their ideal sizes: never narrowed, never stretched.
FlowArrangement arrangeFlow(int width, const std::vector<QSize>& sizes, int spacing);

}  // namespace norvex
