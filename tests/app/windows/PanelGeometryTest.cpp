/*
 * Tests the panel geometry functions against fixed screen layouts: where the panel, its display
 * panels and its bubble start, when a frame counts as on screen, how frames are clamped or
 * widened, and how ScreenSpace converts between Qt rectangles and frames. A Frame counts y up from
 * the main screen's bottom, so the default panel {1044, 328, 380, 560} on a 1440 × 900 screen sits
 * 16 from the right (1044 + 380 = 1424) and 12 from the top (328 + 560 = 888). Most tests are
 * tables whose rows name themselves in the failure message.
 */
#include "app/windows/geometry/PanelGeometry.h"
#include "app/windows/geometry/ScreenSpace.h"

#include <gtest/gtest.h>

#include <ostream>

namespace norvex {

// Prints a Frame as its four numbers so that failing EXPECT_EQ messages show readable frames.
void PrintTo(const Frame& f, std::ostream* out)
{
    *out << "(" << f.x << ", " << f.y << ", " << f.width << ", " << f.height << ")";
}

namespace {

// One 1440 × 900 screen whose visible area starts at the origin.
const ScreenLayout kLaptop{{{0, 0, 1440, 900}}, 0};
// A layout with no screens at all, which makes the functions fall back rather than clamp.
const ScreenLayout kNoScreen{};
// The default panel on kLaptop: 16 from the right edge and 12 from the top, in bottom-up y.
const Frame kDefaultPanelFrame{1044, 328, 380, 560};

// A remembered frame is used only if it is at least the minimum size and on screen, and is then
// clamped into the visible area; otherwise the default frame is computed on the layout's main
// screen.
TEST(PanelGeometry, StartFrame)
{
    struct Case {
        const char* name;
        std::optional<Frame> remembered;
        ScreenLayout screens;
        Frame expected;
    };
    const Case cases[] = {
        {"nothing remembered", std::nullopt, kLaptop, kDefaultPanelFrame},
        {"remembered and on screen", Frame{100, 100, 400, 500}, kLaptop, {100, 100, 400, 500}},
        {"remembered, clamped into the visible area", Frame{1300, -50, 400, 500}, kLaptop, {1040, 0, 400, 500}},
        {"300 wide is under the minimum", Frame{100, 100, 300, 500}, kLaptop, kDefaultPanelFrame},
        {"379 tall is under the minimum", Frame{100, 100, 400, 379}, kLaptop, kDefaultPanelFrame},
        {"off every screen", Frame{3000, 3000, 400, 500}, kLaptop, kDefaultPanelFrame},
        {"no screen: the fallback area", std::nullopt, kNoScreen, kDefaultPanelFrame},
        {"the main screen, not the first", std::nullopt, ScreenLayout{{{-1280, 0, 1280, 800}, {0, 0, 1440, 900}}, 1},
         kDefaultPanelFrame},
    };
    // The row's name is streamed so a failing case says which one it was.
    for (const Case& c : cases) EXPECT_EQ(startFrame(c.remembered, c.screens), c.expected) << c.name;
}

// A frame counts as on screen only if its overlap with some visible area is more than 120 wide and
// more than 80 tall; both limits are exclusive.
TEST(PanelGeometry, OnScreenNeedsMoreThan120By80)
{
    struct Case {
        Frame frame;
        bool expected;
    };
    // The screen's right edge is at 1440: a frame from 1320 overlaps it by exactly 120.
    const Case cases[] = {
        {{1320, 100, 400, 500}, false},  {{1319, 100, 400, 500}, true}, {{1319, -420, 400, 500}, false},  // 80 tall
        {{1319, -419, 400, 500}, true},                                                                   // 81 tall
        {{-5000, 100, 400, 500}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(onScreen(c.frame, kLaptop), c.expected) << c.frame.x << " " << c.frame.y;
    // With no screen nothing can be on screen, not even the default frame.
    EXPECT_FALSE(onScreen(kDefaultPanelFrame, kNoScreen));
}

// Clamping picks the screen the frame overlaps most and moves the frame inside that screen's
// visible area, shrinking it if it is larger.
TEST(PanelGeometry, Clamped)
{
    // Two 1000-wide screens side by side, so the boundary at x 1000 splits overlaps evenly.
    const ScreenLayout sideBySide{{{0, 0, 1000, 800}, {1000, 0, 1000, 800}}, 0};
    struct Case {
        const char* name;
        Frame frame;
        ScreenLayout screens;
        Frame expected;
    };
    // At x 800 the 400-wide frame overlaps each screen by 200, so the tie keeps screen 0 and x
    // becomes 1000 − 400 = 600; at 801 it overlaps 199 against 201, so screen 1 wins and x is
    // raised to 1000.
    const Case cases[] = {
        {"inside stays", {100, 100, 380, 560}, kLaptop, {100, 100, 380, 560}},
        {"past the top right", {1300, 700, 380, 560}, kLaptop, {1060, 340, 380, 560}},
        {"bigger than the area shrinks", {-100, -100, 2000, 1000}, kLaptop, {0, 0, 1440, 900}},
        {"an equal overlap keeps the earlier screen", {800, 100, 400, 500}, sideBySide, {600, 100, 400, 500}},
        {"a larger overlap wins", {801, 100, 400, 500}, sideBySide, {1000, 100, 400, 500}},
        {"no screen leaves it", {5000, 5000, 10, 10}, kNoScreen, {5000, 5000, 10, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(clamped(c.frame, c.screens), c.expected) << c.name;
}

TEST(PanelGeometry, WideningKeepsTheTopRightCornerAndComesBackExactly)
{
    // Widening grows the panel to 720 × 720 while keeping its top-right corner: 1424 − 720 = 704
    // and 888 − 720 = 168.
    const Frame wide = widenedFrame(kDefaultPanelFrame, kLaptop.visible[0]);
    EXPECT_EQ(wide, (Frame{704, 168, 720, 720}));
    EXPECT_EQ(wide.maxX(), kDefaultPanelFrame.maxX());
    EXPECT_EQ(wide.maxY(), kDefaultPanelFrame.maxY());
    // A small screen caps it 12 pt from each edge.
    EXPECT_EQ(widenedFrame({400, 100, 380, 560}, {0, 0, 700, 600}), (Frame{12, 12, 676, 576}));
}

// With nothing remembered, display panel 0 ends 12 left of the panel (612 + 420 = 1032 = 1044 −
// 12) with its top at the panel's top (888); each further index moves 24 left and 28 down.
TEST(PanelGeometry, DisplayPanelsCascadeLeftOfThePanel)
{
    struct Case {
        int index;
        double x;
        double top;
    };
    for (const Case& c : {Case{0, 612, 888}, Case{1, 588, 860}, Case{2, 564, 832}}) {
        const Frame frame = displayStartFrame(std::nullopt, kDefaultPanelFrame, c.index, kLaptop);
        EXPECT_EQ(frame, (Frame{c.x, c.top - 480, 420, 480})) << c.index;
    }
    // A remembered frame wins while it is big enough and on screen.
    EXPECT_EQ(displayStartFrame(Frame{10, 10, 300, 260}, kDefaultPanelFrame, 2, kLaptop), (Frame{10, 10, 300, 260}));
    // A width of 299 is too small, so the remembered frame is dropped and index 0's cascade x of
    // 612 is used.
    EXPECT_EQ(displayStartFrame(Frame{10, 10, 299, 260}, kDefaultPanelFrame, 0, kLaptop).x, 612);
}

TEST(PanelGeometry, BubbleOrigin)
{
    // The 52 × 52 bubble in the default panel's top-right corner (1424, 888).
    const Frame corner{1424 - 52, 888 - 52, 52, 52};
    EXPECT_EQ(miniFrame(std::nullopt, kDefaultPanelFrame, kLaptop), corner);
    // A remembered bubble origin is used as the frame's bottom-left corner while the bubble still
    // touches a screen.
    EXPECT_EQ(miniFrame(Point{20, 30}, kDefaultPanelFrame, kLaptop), (Frame{20, 30, 52, 52}));
    // Half off the screen still touches it.
    EXPECT_EQ(miniFrame(Point{-26, 30}, kDefaultPanelFrame, kLaptop), (Frame{-26, 30, 52, 52}));
    // Stranded on a screen that was removed.
    EXPECT_EQ(miniFrame(Point{-1000, 30}, kDefaultPanelFrame, kLaptop), corner);
}

// The window's screen is the visible area it lies on; off every screen it is the main screen's
// area, and with no screens it is PanelSizes::kFallbackVisible.
TEST(PanelGeometry, TheWindowsScreen)
{
    const ScreenLayout two{{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}}, 0};
    EXPECT_EQ(windowScreenFrame({1500, 100, 380, 560}, two), two.visible[1]);
    EXPECT_EQ(windowScreenFrame({9000, 100, 380, 560}, two), two.visible[0]);
    EXPECT_EQ(windowScreenFrame({9000, 100, 380, 560}, kNoScreen), PanelSizes::kFallbackVisible);
}

TEST(ScreenSpace, TwoScreensOneAboveTheOther)
{
    // In Qt, the primary (1440 × 900) lies below a 1920 × 1080 screen that starts at Qt's origin.
    const ScreenSpace space(QRect(0, 1080, 1440, 900));
    struct Case {
        const char* name;
        QRect qt;
        Frame frame;
    };
    const Case cases[] = {
        {"the primary's top left", QRect(0, 1080, 380, 560), {0, 340, 380, 560}},
        {"the default panel", QRect(1044, 1092, 380, 560), {1044, 328, 380, 560}},
        {"on the upper screen", QRect(100, 100, 400, 300), {100, 1580, 400, 300}},
        {"left of the primary", QRect(-500, 1500, 400, 300), {-500, 180, 400, 300}},
    };
    // Each row is checked both ways, so fromQt and toQt must be exact inverses on whole numbers.
    for (const Case& c : cases) {
        EXPECT_EQ(space.fromQt(QRectF(c.qt)), c.frame) << c.name;
        EXPECT_EQ(space.toQt(c.frame), c.qt) << c.name;
    }
    // A primary that does not start at Qt's origin on the x axis either.
    const ScreenSpace shifted(QRect(1920, 0, 1440, 900));
    // Qt x 1920 + 1044 = 2964, and Qt y 0 + 900 − 328 − 560 = 12.
    EXPECT_EQ(shifted.toQt({1044, 328, 380, 560}), QRect(2964, 12, 380, 560));
}

}  // namespace
}  // namespace norvex
