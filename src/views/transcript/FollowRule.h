#pragma once

namespace norvex {

// Where the transcript's content stands in its scroll view, in device-independent pixels: `top` is
// 0 at the very top and negative once the content has moved up; `height` is the content's height.
struct ScrollMetrics {
    double top = 0;
    double height = 0;
    bool operator==(const ScrollMetrics&) const = default;
};

// Whether new lines scroll the list to its end, and the offset of the last report.
struct FollowState {
    bool following = true;
    double lastOffset = 0;
    bool operator==(const FollowState&) const = default;
};

// One report: a move up by more than 2 stops following, ending within 30 of the bottom of the
// visible area starts it again; the second rule wins.
FollowState nextFollowState(FollowState state, ScrollMetrics metrics, double viewport);

// The metrics of a scroll bar: the content moved up by `value`; its height is what scrolls plus
// what shows.
ScrollMetrics scrollBarMetrics(int value, int maximum, int pageStep);

}  // namespace norvex
