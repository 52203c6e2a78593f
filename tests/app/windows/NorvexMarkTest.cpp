#include "app/windows/content/NorvexMark.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace norvex {
namespace {

struct Stroke {
    double centre = 0;
    double width = 0;
};

// The coverage-weighted centre and the summed coverage of the row `y` between `from` and `to`.
Stroke measure(const QImage& image, int y, double from, double to)
{
    double sum = 0;
    double weighted = 0;
    for (int x = 0; x < image.width(); ++x) {
        const double centre = x + 0.5;
        if (centre < from || centre > to) continue;
        const double coverage = qAlpha(image.pixel(x, y)) / 255.0;
        sum += coverage;
        weighted += coverage * centre;
    }
    return {sum > 0 ? weighted / sum : -1, sum};
}

TEST(NorvexMark, EighteenPixelBarsSitOnTheGrid)
{
    const QImage mark = norvexMark(18, Qt::black);
    ASSERT_EQ(mark.size(), QSize(18, 18));
    // Row 8 crosses every bar (each is centred on the middle line and at least 3.1 px tall there).
    for (const double expected : {2.07, 6.69, 11.31, 15.93}) {
        const Stroke stroke = measure(mark, 8, expected - 2.3, expected + 2.3);
        EXPECT_NEAR(stroke.centre, expected, 0.05) << expected;
        EXPECT_NEAR(stroke.width, 2.31, 0.06) << expected;
    }
    // Bars end with round caps 38.5 units past their ends: bar 4 spans y 248…352, so the top row is
    // clear of it while the middle is not.
    EXPECT_EQ(qAlpha(mark.pixel(16, 0)), 0);
    EXPECT_GT(qAlpha(mark.pixel(6, 1)), 0);  // bar 2 reaches from 42 − 38.5 units
}

TEST(NorvexMark, TakesTheColourItIsGivenOrThePalettesText)
{
    const QImage white = norvexMark(24, Qt::white);
    EXPECT_EQ(QColor(white.pixel(8, 12)).rgb(), QColor(Qt::white).rgb());
    const QImage plain = norvexMark(24);
    EXPECT_EQ(QColor::fromRgba(plain.pixel(8, 12)).rgb(), QGuiApplication::palette().color(QPalette::WindowText).rgb());
}

}  // namespace
}  // namespace norvex
