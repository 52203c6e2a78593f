/*
 * Strokes the application's mark as four round-capped vertical bars, scaled from a 600-unit grid
 * into the given square. norvexMark draws the same mark into a transparent image at a device pixel
 * ratio, and its one-argument form takes the application palette's window text colour.
 */
#include "app/windows/content/NorvexMark.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <array>
#include <cmath>

namespace norvex {

namespace {

constexpr double kGrid = 600;
constexpr double kBarWidth = 77;

struct Bar {
    double x;
    double fromY;
    double toY;
};
// In grid units, y up; every bar is centred on the grid's middle line, so flipping to y down
// changes nothing.
constexpr std::array<Bar, 4> kBars{{{69, 223, 377}, {223, 42, 558}, {377, 146, 454}, {531, 248, 352}}};

}  // namespace

void drawNorvexMark(QPainter& painter, const QRectF& square, const QColor& color)
{
    // Example: a 24 pt square gives s = 0.04, so each bar's pen is 77 × 0.04 ≈ 3.1 pt wide.
    const double s = square.width() / kGrid;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, kBarWidth * s, Qt::SolidLine, Qt::RoundCap));
    for (const Bar& bar : kBars) {
        const double x = square.x() + bar.x * s;
        // Grid y counts upward, so each end is measured up from the square's bottom.
        painter.drawLine(QPointF(x, square.bottom() - bar.fromY * s), QPointF(x, square.bottom() - bar.toY * s));
    }
    painter.restore();
}

QImage norvexMark(double sizePx, const QColor& color, double devicePixelRatio)
{
    // Rounded up so the image covers the whole mark: 25 px at a ratio of 1.5 gives 38 device
    // pixels.
    const int side = int(std::ceil(sizePx * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The painter works in device-independent units because the image carries its ratio.
    drawNorvexMark(painter, QRectF(0, 0, sizePx, sizePx), color);
    return image;
}

QImage norvexMark(double sizePx)
{
    return norvexMark(sizePx, QGuiApplication::palette().color(QPalette::WindowText));
}

}  // namespace norvex
