#include "capture/KeyScreenPicker.h"
#include "capture/KeyScreens.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace norvex;

namespace {

Grid filled(std::uint8_t value)
{
    return Grid(KeyScreenPicker::kGridCells, value);
}

TEST(KeyScreenPicker, ShareCountsCellsThatMoveByMoreThanTen)
{
    struct Case {
        Grid a, b;
        double share;
    };
    Grid some = filled(100);
    std::fill(some.begin(), some.begin() + 144, 111);
    const std::vector<Case> cases{
        {filled(100), filled(110), 0.0}, {filled(100), filled(89), 1.0}, {filled(100), some, 0.25},
        {filled(3), filled(3), 0.0},     {Grid{}, Grid{}, 1.0},          {Grid{}, Grid{1}, 1.0},
        {Grid{1, 2}, Grid{1}, 1.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(KeyScreenPicker::share(c.a, c.b), c.share);
}

TEST(KeyScreenPicker, ANewSlideWaitsForTheGapAfterTheLastKeyScreen)
{
    KeyScreenPicker picker;
    EXPECT_FALSE(picker.offer(filled(40), 20));
    EXPECT_TRUE(picker.offer(filled(40), 22));
    EXPECT_FALSE(picker.offer(filled(200), 24));
    EXPECT_FALSE(picker.offer(filled(200), 26));
    EXPECT_FALSE(picker.offer(filled(200), 28));
    EXPECT_TRUE(picker.offer(filled(200), 30));
    EXPECT_EQ(picker.kept, filled(200));
    EXPECT_EQ(picker.keptAt, 30);
}

TEST(KeyScreenPicker, AChangeUnderAQuarterOfTheCellsIsNeverKept)
{
    KeyScreenPicker picker;
    picker.offer(filled(40), 0);
    ASSERT_TRUE(picker.offer(filled(40), 2));
    Grid tenPercent = filled(40);
    std::fill(tenPercent.begin(), tenPercent.begin() + 60, 200);
    for (double t = 10; t < 100; t += 2) EXPECT_FALSE(picker.offer(tenPercent, t)) << t;
}

// A picture whose 10 × 10 blocks (at 320 × 180, scaled by `scale`) each have one grey level.
QImage blockPicture(int scale)
{
    QImage picture(320 * scale, 180 * scale, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int row = 0; row < 18; ++row) {
        for (int column = 0; column < 32; ++column) {
            const int grey = (row * 32 + column) % 251;
            painter.fillRect(column * 10 * scale, row * 10 * scale, 10 * scale, 10 * scale, QColor(grey, grey, grey));
        }
    }
    return picture;
}

TEST(KeyScreenGrid, CellsGoRowByRowFromTheTopLeft)
{
    for (int scale : {1, 3}) {
        const std::optional<Grid> grid = KeyScreens::grid(blockPicture(scale));
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->size(), 576u);
        for (int i = 0; i < 576; ++i) ASSERT_EQ((*grid)[i], i % 251) << "cell " << i << " at scale " << scale;
    }
}

TEST(KeyScreenGrid, StretchesAnyPictureAndRefusesAnEmptyOne)
{
    QImage tall(90, 600, QImage::Format_RGB32);
    tall.fill(Qt::white);
    const auto grid = KeyScreens::grid(tall);
    ASSERT_TRUE(grid);
    EXPECT_EQ(*grid, filled(255));
    EXPECT_FALSE(KeyScreens::grid(QImage()));
}

}  // namespace
