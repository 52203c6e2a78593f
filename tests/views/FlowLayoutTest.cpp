#include "views/look/FlowArrange.h"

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
        const FlowArrangement arrangement = arrangeFlow(c.width, c.sizes, 6);
        EXPECT_EQ(arrangement.size, c.size);
        EXPECT_EQ(arrangement.frames, c.frames);
    }
}
