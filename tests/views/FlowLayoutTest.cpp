/*
 * Checks arrangeFlow, which places items left to right in rows of a given width with a spacing
 * between items and between rows. It returns each item's frame and the total size. The later cases
 * add items that narrow, items that stretch, and rows kept to the trailing edge. A last test
 * checks FlowLayout, the Qt layout that places widgets as arranged and centres those aligned that
 * way.
 */
#include "views/look/FlowArrange.h"
#include "views/look/FlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace norvex;

TEST(FlowArrange, WrapsRowsAsLaidOut)
{
    const struct {
        const char* label;
        int width;
        std::vector<QSize> sizes;
        QSize size;
        std::vector<QRect> frames;
    } cases[] = {
        {"no chips", 100, {}, {0, 0}, {}},
        {"the second wraps", 100, {{50, 20}, {60, 20}}, {60, 46}, {{0, 0, 50, 20}, {0, 26, 60, 20}}},
        {"ends exactly at the width", 100, {{47, 20}, {47, 20}}, {100, 20}, {{0, 0, 47, 20}, {53, 0, 47, 20}}},
        {"wider than the width stays alone", 100, {{150, 20}, {30, 20}}, {150, 46}, {{0, 0, 150, 20}, {0, 26, 30, 20}}},
        {"the tallest chip sets the row",
         100,
         {{30, 20}, {30, 32}, {60, 10}},
         {66, 48},
         {{0, 0, 30, 20}, {36, 0, 30, 32}, {0, 38, 60, 10}}},
        {"the width when none is proposed",
         400,
         {{130, 20}, {130, 20}, {130, 20}},
         {266, 46},
         {{0, 0, 130, 20}, {136, 0, 130, 20}, {0, 26, 130, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The last argument is the spacing, used both between items and between rows.
        const FlowArrangement arrangement = arrangeFlow(c.width, c.sizes, 6);
        EXPECT_EQ(arrangement.size, c.size);
        EXPECT_EQ(arrangement.frames, c.frames);
    }
}

TEST(FlowArrange, NarrowsOnlyWhatCannotFitAndStretchesWhatMay)
{
    const struct {
        const char* label;
        int width;
        std::vector<FlowItem> items;
        QSize size;
        std::vector<QRect> frames;
    } cases[] = {
        {"a stretching item takes the row's room",
         100,
         {{{30, 20}, 30, 0}, {{40, 20}, 20, 1}},
         {100, 20},
         {{0, 0, 30, 20}, {36, 0, 64, 20}}},
        {"the room shared by stretch, the rest to the last",
         100,
         {{{20, 10}, 20, 1}, {{20, 10}, 20, 3}},
         {100, 10},
         {{0, 0, 33, 10}, {39, 0, 61, 10}}},
        {"a stretching item that wraps fills a row of its own",
         100,
         {{{60, 20}, 60, 0}, {{70, 20}, 30, 1}},
         {100, 46},
         {{0, 0, 60, 20}, {0, 26, 100, 20}}},
        {"too wide for a row of its own: narrowed to it", 100, {{{150, 20}, 40, 0}}, {100, 20}, {{0, 0, 100, 20}}},
        {"but never below its minimum", 100, {{{150, 20}, 120, 0}}, {120, 20}, {{0, 0, 120, 20}}},
        {"the next item goes below a narrowed one",
         100,
         {{{150, 20}, 40, 0}, {{30, 20}, 30, 0}},
         {100, 46},
         {{0, 0, 100, 20}, {0, 26, 30, 20}}},
        {"an item that fits beside another is never narrowed",
         100,
         {{{40, 20}, 40, 0}, {{50, 20}, 10, 0}},
         {96, 20},
         {{0, 0, 40, 20}, {46, 0, 50, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const FlowArrangement arrangement = arrangeFlow(c.width, c.items, 6);
        EXPECT_EQ(arrangement.size, c.size);
        EXPECT_EQ(arrangement.frames, c.frames);
    }
}

TEST(FlowArrange, RowsWithoutStretchKeepToTheTrailingEdgeWhenAsked)
{
    const struct {
        const char* label;
        std::vector<FlowItem> items;
        QSize size;
        std::vector<QRect> frames;
    } cases[] = {
        {"each row to the right, the size as at the left",
         {{{50, 20}, 50, 0}, {{60, 20}, 60, 0}},
         {60, 46},
         {{50, 0, 50, 20}, {40, 26, 60, 20}}},
        {"a stretching item still takes the row's room",
         {{{30, 20}, 30, 0}, {{40, 20}, 20, 1}},
         {100, 20},
         {{0, 0, 30, 20}, {36, 0, 64, 20}}},
        {"a row that fills the width stays",
         {{{47, 20}, 47, 0}, {{47, 20}, 47, 0}},
         {100, 20},
         {{0, 0, 47, 20}, {53, 0, 47, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // FlowEdge::trailing moves each row without stretch to end at the width: 100 - 50 = 50 and
        // 100 - 60 = 40. The reported size is the same as for the leading edge.
        const FlowArrangement arrangement = arrangeFlow(100, c.items, 6, FlowEdge::trailing);
        EXPECT_EQ(arrangement.size, c.size);
        EXPECT_EQ(arrangement.frames, c.frames);
    }
}

TEST(FlowLayout, PlacesItemsAsArrangedAndCentresThoseAlignedSo)
{
    QWidget row;
    auto* flow = new FlowLayout(6, &row);
    auto* label = new QWidget;
    label->setFixedSize(30, 10);
    auto* tall = new QWidget;
    tall->setFixedSize(30, 30);
    auto* picker = new QWidget;
    picker->setMinimumSize(20, 10);
    picker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Centred in the 30-high row, the 10-high label lands at y = 10.
    flow->addWidget(label, 0, Qt::AlignVCenter);
    flow->addWidget(tall);
    // With stretch 1, the picker starts after 30 + 6 + 30 + 6 = 72 and reaches the rect's last
    // pixel, 119.
    flow->addWidget(picker, 1, Qt::AlignVCenter);
    flow->setGeometry(QRect(0, 0, 120, 200));
    EXPECT_EQ(label->geometry(), QRect(0, 10, 30, 10));
    EXPECT_EQ(tall->geometry(), QRect(36, 0, 30, 30));
    EXPECT_EQ(picker->geometry().left(), 72);
    EXPECT_EQ(picker->geometry().right(), 119) << "the stretching item reaches the row's end";
    // The minimum width is 30, the largest item minimum, not the sum of a row.
    EXPECT_EQ(flow->minimumSize().width(), 30);
}
