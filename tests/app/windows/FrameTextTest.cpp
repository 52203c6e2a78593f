/*
 * Tests the writers and parsers of frame and point text. Known frames must round-trip exactly,
 * spaces in the input are accepted, and any text that is not the exact brace shape holding finite
 * decimal numbers is refused.
 */
#include "app/windows/geometry/FrameText.h"

#include <gtest/gtest.h>

namespace norvex {
namespace {

TEST(FrameText, WritesAndReadsBack)
{
    struct Case {
        Frame frame;
        const char* text;
    };
    // Numbers are written in shortest form: -12.5 stays as it is, and 1e6 becomes 1000000.
    const Case cases[] = {
        {{1044, 328, 380, 560}, "{{1044, 328}, {380, 560}}"},
        {{-12.5, 0, 380.25, 560}, "{{-12.5, 0}, {380.25, 560}}"},
        {{0.1, 1e6, 3, 4}, "{{0.1, 1000000}, {3, 4}}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameText(c.frame), c.text);
        EXPECT_EQ(parseFrame(c.text), c.frame) << c.text;
    }
    EXPECT_EQ(pointText({1372, 836}), "{1372, 836}");
    EXPECT_EQ(parsePoint("{ 1372 ,836.5 }"), (Point{1372, 836.5}));
    // Spaces around the text and after commas are accepted.
    EXPECT_EQ(parseFrame(" {{1,2},{3,4}} "), (Frame{1, 2, 3, 4}));
}

TEST(FrameText, RefusesWhatIsNotFourFiniteNumbers)
{
    // Each row breaks one rule: a missing number or brace, trailing text, nan, inf, overflow, the
    // flat form, an empty field or hex.
    for (const char* text :
         {"", "garbage", "{{1, 2}, {3}}", "{{1, 2}, {3, 4}", "{{1, 2}, {3, 4}} x", "{{nan, 2}, {3, 4}}",
          "{{inf, 2}, {3, 4}}", "{{1e999, 2}, {3, 4}}", "{1, 2, 3, 4}", "{{1,, 2}, {3, 4}}", "{{0x10, 2}, {3, 4}}"}) {
        EXPECT_EQ(parseFrame(text), std::nullopt) << text;
    }
    for (const char* text : {"", "{1}", "{1, 2", "{1, 2, 3}", "{nan, 2}", "{{1, 2}}"}) {
        EXPECT_EQ(parsePoint(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace norvex
