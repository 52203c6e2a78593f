/*
 * Checks popupPosition against a table of anchor, popup size and usable area. Each row gives the
 * exact top-left point expected, covering flips to the left and upward, clamping to the area's
 * edges, and areas that do not start at the origin.
 */
#include "views/look/PopupPlacement.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(PopupPlacement, StaysOnTheAvailableArea)
{
    const QRect screen(0, 0, 800, 600);
    const QSize form(260, 200);
    const struct {
        const char* label;
        QRect anchor;
        QSize size;
        QRect available;
        QPoint at;
    } cases[] = {
        {"below from the anchor's left edge", {100, 100, 60, 24}, form, screen, {100, 124}},
        {"ending at the anchor's right edge", {700, 100, 60, 24}, form, screen, {500, 124}},
        {"above the anchor", {100, 500, 60, 24}, form, screen, {100, 300}},
        {"both flipped", {700, 500, 60, 24}, form, screen, {500, 300}},
        {"flush with the right edge", {540, 100, 60, 24}, form, screen, {540, 124}},
        {"no room above either: at the top", {100, 100, 60, 24}, {260, 550}, screen, {100, 0}},
        {"an anchor partly off the left", {-30, 100, 60, 24}, form, screen, {0, 124}},
        {"bigger than the area: its top left", {100, 100, 60, 24}, {900, 700}, screen, {0, 0}},
        {"a second screen", {2000, 100, 60, 24}, form, {1280, 24, 800, 576}, {1800, 124}},
        {"below a panel at the top", {100, 0, 60, 20}, form, {0, 24, 800, 576}, {100, 24}},
    };
    for (const auto& c : cases) {
        // Names the case in any failure, since the table rows share one assertion.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(popupPosition(c.anchor, c.size, c.available), c.at);
    }
}
