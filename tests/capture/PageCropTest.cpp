/*
 * Checks the crop arithmetic by itself. This covers its built-in cases, the conversion of a page
 * frame in points to a pixel rectangle of the window's picture, and the fixed per-browser insets
 * used when no page frame is available.
 */
#include "capture/PageCrop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace norvex;

namespace {

TEST(PageCrop, BuiltInCasesHold)
{
    EXPECT_TRUE(PageCrop::selfCheck());
}

TEST(PageCrop, PixelRectRefusesWhatIsNotAPage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ScreenRect window{100, 50, 1440, 900};
    const ScreenRect page{100, 138, 1440, 812};
    // Any NaN in either frame, or a picture side of zero or below, gives no rectangle.
    EXPECT_FALSE(PageCrop::pixelRect(page, {100, 50, nan, 900}, 2880, 1800));
    EXPECT_FALSE(PageCrop::pixelRect({nan, 138, 1440, 812}, window, 2880, 1800));
    EXPECT_FALSE(PageCrop::pixelRect(page, window, 0, 1800));
    EXPECT_FALSE(PageCrop::pixelRect(page, window, 2880, -1));
    // Half the height is enough; a sliver of the window is not.
    EXPECT_TRUE(PageCrop::pixelRect({100, 50, 1440, 450}, window, 1440, 900));
    EXPECT_FALSE(PageCrop::pixelRect({100, 50, 1440, 199}, window, 1440, 900));
    // A huge but finite page is clamped to the whole picture; an infinite one is refused.
    EXPECT_EQ(PageCrop::pixelRect({-1e12, 50, 2e12, 900}, window, 1440, 900), (PixelRect{0, 0, 1440, 900}));
    EXPECT_FALSE(PageCrop::pixelRect({-inf, 50, inf, 900}, window, 1440, 900));
}

TEST(PageCrop, FixedInsetsByBrowser)
{
    const ScreenRect window{0, 0, 1000, 800};
    EXPECT_EQ(PageCrop::fixedInsetContent("org.mozilla.firefox", window), (ScreenRect{1, 75, 998, 724}));
    // Insets are looked up by exact bundle name: a name sharing the same prefix has none.
    EXPECT_EQ(PageCrop::fixedInsetContent("company.thebrowser.Browser", window), (ScreenRect{1, 30, 998, 769}));
    EXPECT_EQ(PageCrop::fixedInsetContent("company.thebrowser.other", window), std::nullopt);
}

}  // namespace
