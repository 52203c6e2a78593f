#include "util/NumberFormat.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <charconv>
#include <clocale>
#include <cstdlib>

using namespace norvex;

TEST(NumberFormat, FixedDigitsIgnoreTheLocale)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(formatFixed(0.1234, 3), "0.123");
    EXPECT_EQ(formatFixed(6, 1), "6.0");
    EXPECT_EQ(formatFixed(-2.5, 0), "-2");
    std::setlocale(LC_ALL, "C");
}

TEST(NumberFormat, ShortestFloatReadsBackExactly)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"}, {3.0f, "3.0"}, {0.003f, "0.003"}, {-1.5f, "-1.5"}, {1e-5f, "1e-05"}, {0.0f, "0.0"}};
    for (const auto& c : cases) EXPECT_EQ(shortestFloat(c.value), c.text);

    for (float value : {0.1f, 1.0f / 3.0f, 123456.79f, 7.006e-4f, 3.4e38f, 1.17549435e-38f}) {
        const std::string text = shortestFloat(value);
        float back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
    }
}
