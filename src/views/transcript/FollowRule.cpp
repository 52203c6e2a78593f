/*
 * Applies the transcript's follow rule to scroll reports and turns scroll-bar values into those
 * reports.
 */
#include "views/transcript/FollowRule.h"

namespace norvex {

FollowState nextFollowState(FollowState state, ScrollMetrics metrics, double viewport)
{
    const double offset = -metrics.top;
    if (offset < state.lastOffset - 2) state.following = false;
    // For example, content 1000 tall at top -580 in a 400 viewport ends 20 past the view; that is
    // under 30, so following resumes.
    if ((metrics.top + metrics.height) - viewport < 30) state.following = true;
    state.lastOffset = offset;
    return state;
}

ScrollMetrics scrollBarMetrics(int value, int maximum, int pageStep)
{
    return {-double(value), double(maximum) + double(pageStep)};
}

}  // namespace norvex
