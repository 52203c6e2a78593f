/*
 * Checks StatusIconPainter's colour choice and its drawing. colorsOf maps a tint and a colour
 * scheme to a fill and rim pair, and image draws a symbol with those colours at a given pixel
 * size, with an optional number badge. The tests read pixels from the resulting QImage to check
 * four things: the fill at the centre, an opaque rim, a visible mark from each listed symbol, and
 * the place of the badge.
 */
#include "platform/desktop/linux/StatusIconPainter.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// Two colours count as alike when each channel differs by less than 30, so smoothed edges and
// rounding do not break a match; alpha is not compared.
bool nearInPicture(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
           std::abs(a.blue() - b.blue()) < 30;
}

int pixelsNear(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts only when nearly opaque (alpha above 240), so edge pixels blended
            // with transparency are left out; the bool adds 0 or 1.
            count += pixel.alpha() > 240 && nearInPicture(pixel, color);
        }
    }
    return count;
}

}  // namespace

TEST(StatusIconPainter, SymbolsTakeTheirTintAndPlainOnesFollowTheScheme)
{
    const QColor light(0xF5, 0xF5, 0xF5);
    const QColor dark(0x1C, 0x1C, 0x1E);
    const struct {
        StatusTint tint;
        ColorScheme scheme;
        QColor fill;
        QColor rim;
    } cases[] = {
        {StatusTint::red, ColorScheme::light, QColor(0xFF, 0x3B, 0x30), dark},
        {StatusTint::orange, ColorScheme::dark, QColor(0xFF, 0x95, 0x00), dark},
        {StatusTint::gray, ColorScheme::none, QColor(0x8E, 0x8E, 0x93), dark},
        {StatusTint::plain, ColorScheme::dark, light, dark},
        {StatusTint::plain, ColorScheme::none, light, dark},
        {StatusTint::plain, ColorScheme::light, dark, light},
    };
    const StatusIconPainter painter;
    for (const auto& c : cases) {
        // The trace number is the tint times ten plus the scheme, so a failure names its case;
        // numbers stay distinct while each scheme's value is below 10.
        SCOPED_TRACE(static_cast<int>(c.tint) * 10 + static_cast<int>(c.scheme));
        const GlyphColors colors = StatusIconPainter::colorsOf(c.tint, c.scheme);
        EXPECT_EQ(colors, (GlyphColors{c.fill, c.rim}));
        const QImage image = painter.image(StatusSymbol::recordCircleFill, colors, std::nullopt, 44);
        // At size 44, pixel (22, 22) is the centre of the recording circle and must take the fill
        // colour.
        EXPECT_TRUE(nearInPicture(image.pixelColor(22, 22), c.fill));
        EXPECT_GT(pixelsNear(image, c.rim), 30) << "a rim around the symbol";
    }
}

TEST(StatusIconPainter, EverySymbolDrawsSomethingAndTheBadgeSitsLowerRight)
{
    const StatusIconPainter painter;
    const GlyphColors black{Qt::black, Qt::white};
    for (StatusSymbol symbol : {StatusSymbol::mark, StatusSymbol::ellipsisCircle, StatusSymbol::exclamationTriangleFill,
                                StatusSymbol::pauseCircleFill, StatusSymbol::recordCircleFill,
                                StatusSymbol::exclamationCircle, StatusSymbol::timer}) {
        const QImage image = painter.image(symbol, black, std::nullopt, 22);
        int opaque = 0;
        for (int y = 0; y < 22; ++y) {
            // A pixel with alpha above 128 counts as drawn; more than 20 of the 484 pixels must be
            // drawn, so each symbol leaves a visible mark even at 22 pixels.
            for (int x = 0; x < 22; ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
        }
        EXPECT_GT(opaque, 20) << static_cast<int>(symbol);
    }
    const QImage plain = painter.image(StatusSymbol::mark, black, std::nullopt, 44);
    const QImage badged = painter.image(StatusSymbol::mark, black, 9, 44);
    // Without a badge the lower-right point (40, 40) stays fully transparent. With badge 9, the
    // point (40, 36) takes the red badge colour, which puts the badge at the lower right.
    EXPECT_EQ(qAlpha(plain.pixel(40, 40)), 0);
    EXPECT_TRUE(nearInPicture(badged.pixelColor(40, 36), QColor(0xFF, 0x3B, 0x30)));
}
