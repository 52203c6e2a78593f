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

// Items of the given ideal sizes, left to right with `spacing` between them, wrapping onto a new
// row (`spacing` below the tallest of the row) when the next would pass `width`. The first item of
// a row stays on it even when it is wider than `width`, so the size can be wider than asked.
FlowArrangement arrangeFlow(int width, const std::vector<QSize>& sizes, int spacing);

}  // namespace norvex
