#include "platform/desktop/linux/StatusIconPainter.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace norvex;

namespace {

bool nearInPicture(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
           std::abs(a.blue() - b.blue()) < 30;
}

}  // namespace

TEST(StatusIconPainter, SymbolsTakeTheirTintAndPlainOnesThePalettesText)
{
    QPalette dark;
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    const struct {
        StatusTint tint;
        QColor expected;
    } cases[] = {
        {StatusTint::red, QColor(0xFF, 0x3B, 0x30)},
        {StatusTint::orange, QColor(0xFF, 0x95, 0x00)},
        {StatusTint::gray, QColor(0x8E, 0x8E, 0x93)},
        {StatusTint::plain, QColor(0xEE, 0xEE, 0xEE)},
    };
    const StatusIconPainter painter;
    for (const auto& c : cases) {
        const QColor color = StatusIconPainter::colorOf(c.tint, dark);
        EXPECT_EQ(color, c.expected);
        const QImage image = painter.image(StatusSymbol::recordCircleFill, color, std::nullopt, 44);
        EXPECT_TRUE(nearInPicture(image.pixelColor(22, 22), c.expected)) << static_cast<int>(c.tint);
    }
}

TEST(StatusIconPainter, EverySymbolDrawsSomethingAndTheBadgeSitsLowerRight)
{
    const StatusIconPainter painter;
    const QColor black(Qt::black);
    for (StatusSymbol symbol : {StatusSymbol::mark, StatusSymbol::ellipsisCircle, StatusSymbol::exclamationTriangleFill,
                                StatusSymbol::pauseCircleFill, StatusSymbol::recordCircleFill,
                                StatusSymbol::exclamationCircle, StatusSymbol::timer}) {
        const QImage image = painter.image(symbol, black, std::nullopt, 22);
        int opaque = 0;
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 22; ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
        }
        EXPECT_GT(opaque, 20) << static_cast<int>(symbol);
    }
    const QImage plain = painter.image(StatusSymbol::mark, black, std::nullopt, 44);
    const QImage badged = painter.image(StatusSymbol::mark, black, 9, 44);
    EXPECT_EQ(qAlpha(plain.pixel(40, 40)), 0);
    EXPECT_TRUE(nearInPicture(badged.pixelColor(40, 36), QColor(0xFF, 0x3B, 0x30)));
}
