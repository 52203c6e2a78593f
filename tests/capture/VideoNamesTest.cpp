/*
 * Tests two rules of the video path: the recorder's choice of video size for a window, and the
 * parsing of unsent video file names into their token and start time.
 */
#include "capture/VideoRecorder.h"
#include "capture/VideoUpload.h"

#include <gtest/gtest.h>

#include <limits>

using namespace norvex;

namespace {

TEST(VideoRecorder, BuiltInCasesHold)
{
    EXPECT_TRUE(VideoRecorder::selfCheck());
}

TEST(VideoRecorder, SizeRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double width, height;
        std::pair<int, int> size;
    };
    // Sizes keep the ratio with the longest side at most 1280, are rounded down to even numbers
    // and are never below 2. For example, 1001 × 701 gives 1000 × 700 and 3000 × 1 gives 1280 × 2.
    // NaN, infinity or a negative side gives 2.
    const std::vector<Case> cases{
        {2880, 1800, {1280, 800}}, {1001, 701, {1000, 700}},     {3000, 1, {1280, 2}}, {0, 0, {2, 2}},
        {1280, 720, {1280, 720}},  {800, 1600, {640, 1280}},     {nan, 500, {2, 2}},   {500, inf, {2, 2}},
        {-40, 300, {2, 300}},      {1e300, 1e300, {1280, 1280}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoRecorder::size(c.width, c.height), c.size) << c.width << " × " << c.height;
}

TEST(VideoUpload, UnsentNames)
{
    const std::string token = "abcdefghijklmnopqrst";
    using Unsent = VideoUpload::Unsent;
    // A name is a 20-character token, a dash, a start time that fits a signed 64-bit number, and
    // .mp4. The lowercase letters and the digits 2 to 7 are accepted in the token. A 1, a capital,
    // a 19-character token, an overflowing number or any other ending is refused.
    const std::vector<std::pair<std::string, std::optional<Unsent>>> cases{
        {token + "-1760000000123.mp4", Unsent{token, 1760000000123}},
        {"a2345677abcdefghijkl-9223372036854775807.mp4", Unsent{"a2345677abcdefghijkl", 9223372036854775807}},
        {token + "-9223372036854775808.mp4", std::nullopt},
        {"abcdefghijklmnopqrs-1.mp4", std::nullopt},
        {"Abcdefghijklmnopqrst-1.mp4", std::nullopt},
        {"abcdefghijklmnopqrs1-1.mp4", std::nullopt},
        {token + "-.mp4", std::nullopt},
        {token + ".mp4", std::nullopt},
        {token + "-1.no-room.mp4", std::nullopt},
        {token + "-1.mp4.part", std::nullopt},
        {"x.mp4", std::nullopt},
    };
    for (const auto& [name, parsed] : cases) EXPECT_EQ(VideoUpload::parse(name), parsed) << name;
}

}  // namespace
