#include "app/windows/geometry/WindowDecoration.h"

#include <gtest/gtest.h>

namespace norvex {
namespace {

TEST(WindowDecoration, IsTheFramesReachPastTheWindow)
{
    // A title bar of 20, a border of 1 and a handle of 5 around a 378 × 535 window.
    EXPECT_EQ(decorationBetween(QRect(884, 12, 380, 560), QRect(885, 32, 378, 535)), QMargins(1, 20, 1, 5));
    // No window manager: the frame is the window.
    EXPECT_EQ(decorationBetween(QRect(884, 12, 380, 560), QRect(884, 12, 380, 560)), QMargins());
}

TEST(WindowDecoration, IsUnknownWhileTheFrameDoesNotEncloseTheWindow)
{
    struct Case {
        QRect outer;
        QRect inner;
    };
    const Case cases[] = {
        // The window manager's frame before it is sized: read as margins, it would double the window.
        {QRect(0, 0, 1, 1), QRect(0, 0, 380, 560)},
        // A frame still at the window's old place.
        {QRect(884, 12, 380, 560), QRect(883, 32, 378, 535)},
        {QRect(884, 12, 380, 560), QRect(885, 32, 378, 545)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(decorationBetween(c.outer, c.inner).has_value()) << c.outer.x() << "," << c.inner.x();
    }
}

}  // namespace
}  // namespace norvex
